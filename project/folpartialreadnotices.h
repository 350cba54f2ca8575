#ifndef FOLPARTIALREADNOTICES_H
#define FOLPARTIALREADNOTICES_H

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

// The notices of documents whose files could not be read as they were
// saved, told as they are first shown: nothing of them could be read, they
// were read in part, or they were read whole as plain text. Whatever one
// operation or one view finds, at once or one document after another, is
// told in one box: notices that come while it is open join it, and what is
// said of a file replaces what was said of it before (the last reading is
// what the file is now), so no file is named in two boxes, nor twice in one.
class FOLPartialReadNotices : public QObject
{
    Q_OBJECT
public:
    enum Case { NotRead, ReadInPart, ReadAsPlainText };

    // Those of the model, made on first use as its child; the box comes up
    // over the model's parent window.
    static FOLPartialReadNotices *of(QObject *model);

    // Tells the text of the file once the event loop is reached, in the box
    // open by then if there is one. Added while a key or click of the
    // writer's is being handled (a scene chosen in the binder), it answers
    // that: the box comes up with the keyboard (see FOLMessageBox::notify).
    void add(const QString &fileName, Case what, const QString &text);

    // The box open now, if any.
    QMessageBox *openBox() const { return m_box; }

private:
    explicit FOLPartialReadNotices(QObject *model);
    void tell();

    struct Notice
    {
        QString fileName;
        Case what;
        QString text;
    };
    static void put(QList<Notice> &notices, const Notice &notice);
    static QString title(const QList<Notice> &notices);
    QString text(const QList<Notice> &notices) const;

    QList<Notice> m_waiting; // to be told
    QList<Notice> m_shown;   // in the open box
    QPointer<QMessageBox> m_box;
    bool m_answering = false; // one of those to be told answers the writer
};

#endif // FOLPARTIALREADNOTICES_H
