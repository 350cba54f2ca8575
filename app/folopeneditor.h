#ifndef FOLOPENEDITOR_H
#define FOLOPENEDITOR_H

class QAbstractItemView;
class QWidget;

// The editor an item view has open on its current index (a title or a
// synopsis being typed), stored through the view's delegate as the view
// itself stores it when the editor closes, while the editor stays open with
// its text, cursor and selection as they were.
class FOLOpenEditor
{
public:
    // The view's open editor; null when none is open.
    static QWidget *of(const QAbstractItemView *view);
    // Stores what the view's open editor holds; false when none is open.
    static bool commit(QAbstractItemView *view);
    // The same for every item view in and under the widget, itself included.
    static void commitAll(QWidget *widget);
};

#endif // FOLOPENEDITOR_H
