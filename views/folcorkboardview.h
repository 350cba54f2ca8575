#ifndef FOLCORKBOARDVIEW_H
#define FOLCORKBOARDVIEW_H

#include <QListView>

// The cards of a corkboard, in rows from left to right. Tab and Backtab in a
// card's editor walk title, synopsis, the next card's title and so on; past
// the last card's synopsis (or before the first card's title) they end the
// edit and open no other editor.
class FOLCorkboardView : public QListView
{
    Q_OBJECT
public:
    explicit FOLCorkboardView(QWidget *parent = nullptr);

protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void requestEditor(bool title);
};

#endif // FOLCORKBOARDVIEW_H
