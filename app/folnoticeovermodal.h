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
// dialog is closed, the box is the window's beneath again.
class FOLNoticeOverModal : public QObject
{
    Q_OBJECT
public:
    // Watches the box for as long as it lives.
    static void watch(QWidget *box);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FOLNoticeOverModal(QWidget *box);
    void moveOntoModal();

    QPointer<QWidget> m_box;
    bool m_moving = false;
};

#endif // FOLNOTICEOVERMODAL_H
