#ifndef FOLINSPECTORSNAPSHOTS_H
#define FOLINSPECTORSNAPSHOTS_H

#include "folinspectorcomponent.h"

class FOLSnapshotTable;
class QLabel;
class QPushButton;
class QTextBrowser;

// The inspector's snapshots view: the shown item's snapshots above a preview of
// the selected one, with buttons to take, delete and roll back to a snapshot.
class FOLInspectorSnapshots : public FOLInspectorComponent
{
    Q_OBJECT
public:
    explicit FOLInspectorSnapshots(QWidget *parent = nullptr);

    // The table follows the item itself; it checks that the index is a project
    // model's.
    void setIndex(const QModelIndex &index) override;

    FOLSnapshotTable *table() const { return m_table; }
    QTextBrowser *preview() const { return m_preview; }
    QPushButton *rollBackButton() const { return m_rollBack; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    FOLSnapshotTable *m_table;
    QTextBrowser *m_preview;
    QLabel *m_title;
    QPushButton *m_rollBack;
};

#endif // FOLINSPECTORSNAPSHOTS_H
