#ifndef FOLWRITERINPUT_H
#define FOLWRITERINPUT_H

#include <QObject>
#include <QPointer>

class QWidget;

// Tells whether the writer has acted in a window: pressed a key, a mouse
// button or turned the wheel in it, in a menu it opened or a dialog or box
// over it. A notice that comes up before then comes of the window opening
// (a damaged document it shows as a project opens) and takes the keyboard.
// Set on the application, it sees every key and click before any other
// filter does, and takes none.
//
// It also tells whether a key or click of the writer's is being handled
// right now: a notice shown meanwhile (a damaged scene the writer just chose
// in the binder) is the answer to it, and takes the keyboard too, so that
// the next key, meant for it, closes it. A notice of what goes on beside the
// writer (a reader or save of the program's own, on a timer) comes up while
// no such key or click is being handled, and leaves the keyboard where it
// is, with the text the writer types in.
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

    // Whether a key, click or drop of the writer's is being handled now,
    // with no event loop of its own running inside that handling (an open
    // menu or dialog waiting for the writer, a drag), or the repaint it
    // asked for of its window, which comes next: what is shown meanwhile
    // answers it (a view reads what it shows as it paints it). Once such a
    // loop has ended, the handling that goes on after it (a command that
    // asked for a file name first) answers it again; what the loop
    // delivered meanwhile does not. A key taken by a shortcut counts, its
    // action handled as the key. Only the events delivered under a
    // Delivery count: false in an application that makes none.
    static bool isAnswering();

    // Made by the application around every event it delivers (in its
    // notify()): while the one around a key, click or drop of the writer's
    // lives, or the one around that repaint, isAnswering() holds.
    class Delivery
    {
    public:
        Delivery(const QObject *receiver, const QEvent *event);
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;

    private:
        bool m_act = false;
        bool m_counted = false;
        quint64 m_outer = 0;
        int m_outerLevel = 0;
        QPointer<QWidget> m_repaint;
    };

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // FOLWRITERINPUT_H
