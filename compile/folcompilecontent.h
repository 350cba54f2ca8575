#ifndef FOLCOMPILECONTENT_H
#define FOLCOMPILECONTENT_H

#include "folprojectmodel.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class FOLCompileContentModel;
class FOLCompileSettings;
class QMenu;

namespace Ui {
class FOLCompileContent;
}

// The Compile dialog's first page: a root item of the Draft (the Draft
// itself at first), the flat list of the items below it with their
// "Include", "Pg Break Before" and "As-Is" checks for this compile, and which
// rows compile. Only the choice of rows is stored; the root and the checks
// come from the binder again whenever the dialog loads its settings. An
// Alt-click on a check sets that column on every row.
class FOLCompileContent : public QWidget
{
    Q_OBJECT
public:
    explicit FOLCompileContent(QWidget *parent = nullptr);
    ~FOLCompileContent() override;

    // Rebuilds the folder menu from the Draft and makes the Draft the root.
    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const { return m_projectModel; }
    FOLCompileContentModel *model() const { return m_model; }
    QMenu *folderMenu() const;

    QModelIndexList compileItems() const;
    bool pageBreakBefore(const QModelIndex &index) const;
    bool compileAsIs(const QModelIndex &index) const;

    void loadSettings(const FOLCompileSettings *settings);
    void saveSettings(FOLCompileSettings *settings) const;
    int documentSet() const;

signals:
    void contentsChanged();

public slots:
    void forwardContentsChanged();
    // The folder menu's entries call it; the entry's data is the item's ID.
    void setRootFolderFromAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setRoot(const QModelIndex &root);

    std::unique_ptr<Ui::FOLCompileContent> m_ui;
    FOLCompileContentModel *m_model = nullptr;
    QPointer<FOLProjectModel> m_projectModel;
};

#endif // FOLCOMPILECONTENT_H
