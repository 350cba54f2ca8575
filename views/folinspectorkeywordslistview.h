#ifndef FOLINSPECTORKEYWORDSLISTVIEW_H
#define FOLINSPECTORKEYWORDSLISTVIEW_H

#include <QListView>

// The list of the keywords pane. A row whose text is empty when its editor closes
// goes away, so an added row left empty or a title erased leaves no trace.
class FOLInspectorKeywordsListView : public QListView
{
    Q_OBJECT
public:
    explicit FOLInspectorKeywordsListView(QWidget *parent = nullptr);

    // Whether a row's editor is open.
    bool isEditing() const { return state() == EditingState; }

public slots:
    // An empty row at the end, with its editor open.
    void addNewItem();

signals:
    // An editor closed and the list is as the user left it.
    void editFinished();

protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};

#endif // FOLINSPECTORKEYWORDSLISTVIEW_H
