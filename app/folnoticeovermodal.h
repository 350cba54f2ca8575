#ifndef FOLNOTICEOVERMODAL_H
#define FOLNOTICEOVERMODAL_H

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a notice box that shows without modality answerable when a modal
// dialog opens after it (the writer opens Compile while the notice is up):
// shut out with every other window, the box would stand over the dialog
// with a button that does nothing while the keys go to the dialog beneath.
// The box moves onto that dialog instead, on top of it and answered with a
// click, while the keys stay with the dialog the writer opened; once the
// dialog is closed, the box is the window's beneath again. A dialog made
// over the box itself (the box had the keyboard as the writer's act went
// on) leaves it beneath. Either way, a box that takes the keyboard takes it
// back once the dialog is closed, so that the writer answers one, then the
// other.
class FOLNoticeOverModal : public QObject
{
    Q_OBJECT
public:
    // Watches the box for as long as it lives; takesKeys when the box came
    // up with the keyboard.
    static void watch(QWidget *box, bool takesKeys = false);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FOLNoticeOverModal(QWidget *box, bool takesKeys);
    void moveOntoModal();
    void takeKeysBack();

    QPointer<QWidget> m_box;
    bool m_takesKeys = false;
    bool m_moving = false;
};

#endif // FOLNOTICEOVERMODAL_H
