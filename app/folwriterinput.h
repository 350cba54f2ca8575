#ifndef FOLWRITERINPUT_H
#define FOLWRITERINPUT_H

#include <QObject>

class QWidget;

// Tells whether the writer has acted in a window: pressed a key, a mouse
// button or turned the wheel in it, in a menu it opened or a dialog or box
// over it. A notice that comes up before then comes of the window opening
// (a damaged document it shows as a project opens) and takes the keyboard;
// one that comes after comes of what the writer did there, and leaves the
// keyboard and the window as they are. Set on the application, it sees
// every key and click before any other filter does, and takes none.
class FOLWriterInput : public QObject
{
    Q_OBJECT
public:
    explicit FOLWriterInput(QObject *parent = nullptr);

    // Sets it on the running application, once. Installed after the other
    // filters of the application, it sees the events first.
    static void install();

    // Whether the writer has acted in the window of the widget since it was
    // made; with no widget, whether the writer has acted in any window of
    // the program. False while it is not installed.
    static bool hasActedIn(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // FOLWRITERINPUT_H
