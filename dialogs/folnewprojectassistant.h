#ifndef FOLNEWPROJECTASSISTANT_H
#define FOLNEWPROJECTASSISTANT_H

#include "templateinfo.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QModelIndex;
class QStandardItemModel;

namespace Ui {
class FOLNewProjectAssistant;
}

// The window in which the writer starts a new project from a blank project,
// a built-in template or one of their own templates, or opens an existing
// project instead. It only decides and reports; the project manager makes it
// once, without a parent, and creates or opens what it is told.
class FOLNewProjectAssistant : public QDialog
{
    Q_OBJECT
public:
    explicit FOLNewProjectAssistant(QWidget *parent = nullptr);
    ~FOLNewProjectAssistant() override;

    // Gives "Open Recent" a fresh menu of recent projects from the factory,
    // which the owner of the application's actions sets; the old menu goes
    // with the next pass of the event loop. Without a factory, or with an
    // empty menu, the button is disabled.
    void updateRecentMenu();
    void setRecentMenuFactory(const std::function<QMenu *(QWidget *)> &factory);

    // The template files last listed, each with its description.
    QMap<QString, TemplateInfo> templates() const { return m_templates; }
    // The template file of the chosen row; empty for the blank project.
    QString currentTemplatePath() const;

signals:
    void openExistingProject();
    // The chosen path is a project open already, at this path.
    void openProject(const QString &path);
    // Create a project at the path from the template file; an empty template
    // path means a blank project.
    void newProject(const QString &projectPath, const QString &templatePath);

public slots:
    // Reads the built-in templates and the writer's own templates again and
    // makes the default template (a preference) the chosen one.
    void populateTemplates();

private slots:
    void setCurrentItem(const QModelIndex &index);

private:
    std::unique_ptr<Ui::FOLNewProjectAssistant> m_ui;
    QStandardItemModel *m_templateModel = nullptr;
    QMap<QString, TemplateInfo> m_templates;
    std::function<QMenu *(QWidget *)> m_recentMenuFactory;
    QPointer<QMenu> m_recentMenu;
};

#endif // FOLNEWPROJECTASSISTANT_H
