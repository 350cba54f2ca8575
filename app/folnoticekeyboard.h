#ifndef FOLNOTICEKEYBOARD_H
#define FOLNOTICEKEYBOARD_H

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the keyboard with a notice box that shows without modality while
// the program brings up its windows: a notice told as a project opens may
// come up before the project window, or while that window is still on its
// way to the screen, which then takes the keyboard as it comes up, and a
// key the writer presses to close the notice would act in the window
// instead. Once such a window has taken the keyboard, the box comes up over
// it and takes it back. The same holds for a box that answers a key or click
// of the writer's (a damaged scene chosen in the binder).
//
// Only windows the program brings up by itself count: those shown after the
// box, and those shown before it that were not on the screen yet. From the
// first key or click of the writer on, the keyboard goes where the writer
// puts it.
class FOLNoticeKeyboard : public QObject
{
    Q_OBJECT
public:
    // Watches the box, which has just been shown, for as long as it lives.
    static void keep(QWidget *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FOLNoticeKeyboard(QWidget *box);
    // Whether the widget is a window of the writer's that comes up beside
    // the box (not the box, a window of its own, another box, a menu or a
    // tip).
    bool isOtherWindow(const QWidget *widget) const;
    void takeBack();
    void stop();

    QPointer<QWidget> m_box;
    QList<QPointer<QWidget>> m_comingUp;
};

#endif // FOLNOTICEKEYBOARD_H
