#ifndef FOLKEYWORDHUD_H
#define FOLKEYWORDHUD_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class FOLKeywordHUDDelegate;
class FOLKeywordHUDTreeView;
class FOLKeywordModel;
class FOLProjectModel;
class QPushButton;

namespace Ui {
class KeywordHUD;
}

// The keywords panel: a small window over the project window that edits the
// project's keyword tree. Keywords are added as siblings or children, renamed in
// place, deleted, moved and copied by drag and drop; Search lists the binder items
// that carry the selected keywords (in the window's search results). Renaming or
// deleting a keyword that documents carry asks first.
class FOLKeywordHUD : public QWidget
{
    Q_OBJECT
public:
    FOLKeywordHUD(QWidget *parent, FOLProjectModel *model);
    ~FOLKeywordHUD() override;

    FOLKeywordHUDTreeView *treeView() const;
    FOLKeywordHUDDelegate *delegate() const { return m_delegate; }
    QPushButton *addSiblingButton() const;
    QPushButton *addChildButton() const;
    QPushButton *deleteButton() const;
    QPushButton *searchButton() const;

signals:
    // The IDs of the selected keywords, for the window to search the binder.
    void filterForKeywords(const QList<int> &keywordIDs);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void addChild();
    void addSibling();
    void search();
    void removeSelected();

private:
    // "Untitled", or the first free "Untitled-N", at the row under the parent; its
    // editor opens.
    void addKeyword(int row, const QModelIndex &parent);
    QList<int> selectedIDs() const;
    // The IDs of the keywords under the index, at every depth: a deletion takes them along.
    QList<int> descendantIDs(const QModelIndex &index) const;

    std::unique_ptr<Ui::KeywordHUD> m_ui;
    QPointer<FOLProjectModel> m_projectModel;
    QPointer<FOLKeywordModel> m_keywordModel;
    FOLKeywordHUDDelegate *m_delegate;
};

#endif // FOLKEYWORDHUD_H
