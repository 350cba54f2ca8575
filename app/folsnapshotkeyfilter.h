#ifndef FOLSNAPSHOTKEYFILTER_H
#define FOLSNAPSHOTKEYFILTER_H

#include <QObject>

// Keeps Ctrl+D for Take Snapshot. The toolkit's X11 key bindings make Ctrl+D
// a second Delete key in every text field, and in every action that takes the
// standard Delete keys: where Take Snapshot does not reach (a window that
// floats beside the project window: the keywords window, the full-screen
// inspector) Ctrl+D deleted the next character, or the chosen keyword. Set on
// the application, this filter ends every key press that the platform counts
// as Delete but that is not the Delete key itself, once no shortcut took it:
// Ctrl+D then takes a snapshot where Take Snapshot reaches and does nothing
// elsewhere. The Delete key keeps its meaning everywhere.
class FOLSnapshotKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit FOLSnapshotKeyFilter(QObject *parent = nullptr);

    // Sets a filter on the running application, once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // FOLSNAPSHOTKEYFILTER_H
