#ifndef FOLNEWPROJECTASSISTANT_H
#define FOLNEWPROJECTASSISTANT_H

#include "templateinfo.h"

#include <QDialog>
#include <QMap>
#include <QMultiMap>
#include <QPointer>

#include <memory>

class QMenu;
class QModelIndex;
class QStandardItemModel;

namespace Ui {
class FOLNewProjectAssistant;
}

// The window in which the writer starts a new project: template categories,
// the templates of the chosen one (built-in ones and the writer's own) with
// their descriptions, the project's name and the folder it goes into, or an
// existing project to open instead. It only decides and reports; the project
// manager makes it once, without a parent, creates or opens what it is told
// and closes it. What it needs of the manager comes through the installed
// FOLNewProjectHost.
class FOLNewProjectAssistant : public QDialog
{
    Q_OBJECT
public:
    explicit FOLNewProjectAssistant(QWidget *parent = nullptr);
    ~FOLNewProjectAssistant() override;

    // Large enough to show two rows of templates without scrolling.
    QSize sizeHint() const override;

    // Gives "Open Recent" a fresh menu of recent projects from the host; the
    // old menu goes with the next pass of the event loop. Without a host, or
    // with an empty menu, the button is disabled.
    void updateRecentMenu();

    // What the last accept() chose: the project folder and the template file
    // (empty for a blank project).
    QString projectPath() const { return m_projectPath; }
    QString templatePath() const { return m_templatePath; }
    // The template files last read, each with its description.
    QMap<QString, TemplateInfo> templates() const { return m_templates; }

signals:
    // The writer would rather open a project of their own.
    void openExistingProject();
    // The chosen place holds a project that is open already, at this path.
    void openProject(const QString &path);
    // Create a project at the path from the template file; an empty template
    // path means a blank project.
    void newProject(const QString &projectPath, const QString &templatePath);

public slots:
    // Decides what the chosen name and place mean: an open project is
    // reported, an existing project is replaced once the writer agreed,
    // anything else in the way is refused, and a free place is reported as
    // the new project. The dialog stays open; whoever creates the project
    // closes it.
    void accept() override;
    // Reads the built-in templates and the writer's own templates again and
    // makes the default template (a preference) the chosen one.
    void populateTemplates();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void setCurrentAsDefault();
    void setCurrentCategory(const QModelIndex &index);
    void setCurrentItem(const QModelIndex &index);
    void setProjectName(const QString &name);

private:
    // Something that is no project of this version stands at the project's
    // path: the writer is told what it is, and that it was left as it was.
    // Tells the writer that the project in the way holds files of theirs,
    // which it keeps; false when it holds none.
    bool refuseWritersFiles();
    // A project another program has open is refused, with the reason.
    bool refuseOpenElsewhere();
    void refuseWhatIsThere();
    void fillCategories();
    void updateCreateButton();
    // The category row listing templates of the key; -1 when there is none.
    int categoryRow(const QString &key) const;

    std::unique_ptr<Ui::FOLNewProjectAssistant> m_ui;
    QString m_projectPath;
    QString m_templatePath;
    QStandardItemModel *m_templateModel = nullptr;
    QStandardItemModel *m_categoryModel = nullptr;
    QPointer<QMenu> m_recentMenu;
    // Every template read, by file path, and the paths of each category key
    // (most recently read first); templates without a category of a row of
    // their own stand under the empty key, with the blank project.
    QMap<QString, TemplateInfo> m_templates;
    QMultiMap<QString, QString> m_categories;
};

#endif // FOLNEWPROJECTASSISTANT_H
