#ifndef FOLREADNOTICE_H
#define FOLREADNOTICE_H

#include <QLabel>

// The line over a text shown that is not the whole of what was written (its
// file read in part, read as plain text, or not read at all): it says why for
// as long as that text is shown, not only in the notice told when the file
// was first read. Hidden while it has nothing to say.
class FOLReadNotice : public QLabel
{
    Q_OBJECT
public:
    explicit FOLReadNotice(QWidget *parent = nullptr);

    // Shows the text, or hides the line when it is empty.
    void setNotice(const QString &text, const QString &toolTip = QString());

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Asks the layout for the height all of its words take at its width:
    // none of what it says is cut off where room is short, and it takes no
    // room from what it is shown over. Measured only while shown: a width
    // it has before it was ever laid out says nothing.
    void fitHeight();
};

#endif // FOLREADNOTICE_H
