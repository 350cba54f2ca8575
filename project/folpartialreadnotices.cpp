#include "folpartialreadnotices.h"

#include "folboxonscreen.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"
#include "folwriterinput.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

FOLPartialReadNotices::FOLPartialReadNotices(QObject *model) : QObject(model)
{
    setObjectName(QStringLiteral("partialReadNotices"));
}

FOLPartialReadNotices *FOLPartialReadNotices::of(QObject *model)
{
    auto *notices = model->findChild<FOLPartialReadNotices *>(QStringLiteral("partialReadNotices"),
                                                              Qt::FindDirectChildrenOnly);
    return notices ? notices : new FOLPartialReadNotices(model);
}

void FOLPartialReadNotices::add(const QString &fileName, Case what, const QString &text)
{
    if (text.isEmpty())
        return;
    // The notice waits for the event loop, so that it comes up over the
    // window and the text that were shown meanwhile; several documents read
    // at once share it.
    // (Posted to the model, which these notices are of.)
    if (m_waiting.isEmpty())
        QTimer::singleShot(0, parent(), [this] { tell(); });
    put(m_waiting, {fileName, what, text});
    // By then the key or click is handled: whether it answers one is known
    // only now.
    if (FOLWriterInput::isAnswering())
        m_answering = true;
}

void FOLPartialReadNotices::put(QList<Notice> &notices, const Notice &notice)
{
    const auto same = std::find_if(notices.begin(), notices.end(), [&notice](const Notice &each) {
        return !notice.fileName.isEmpty() && each.fileName == notice.fileName;
    });
    if (same != notices.end())
        *same = notice;
    else
        notices.append(notice);
}

QString FOLPartialReadNotices::title(const QList<Notice> &notices)
{
    const auto all = [&notices](Case what) {
        return std::all_of(notices.begin(), notices.end(),
                           [what](const Notice &each) { return each.what == what; });
    };
    // Each notice is of one document's file: the title counts them.
    const bool one = notices.size() == 1;
    if (all(NotRead))
        return one ? tr("Document Could Not Be Read") : tr("Documents Could Not Be Read");
    if (all(ReadInPart))
        return one ? tr("Document Read in Part") : tr("Documents Read in Part");
    if (all(ReadAsPlainText))
        return one ? tr("Document Read as Plain Text") : tr("Documents Read as Plain Text");
    // Each says what happened to its own document; the title, of them all.
    const bool plain = std::any_of(notices.begin(), notices.end(),
                                   [](const Notice &each) { return each.what == ReadAsPlainText; });
    return plain ? tr("Documents Not Read as Saved") : tr("Documents Not Read Whole");
}

QString FOLPartialReadNotices::text(const QList<Notice> &notices) const
{
    // The files as the binder holds their documents, whatever read them
    // first; those without a place in it after them, as they came.
    QStringList files;
    for (const Notice &notice : notices)
        files << notice.fileName;
    if (const auto *model = qobject_cast<const FOLProjectModel *>(parent()))
        files = model->filesInBinderOrder(files);
    // By case: those of which nothing could be read first, then those read
    // in part, then those read whole as plain text.
    QStringList texts;
    for (const Case what : {NotRead, ReadInPart, ReadAsPlainText}) {
        for (const QString &file : files) {
            for (const Notice &notice : notices) {
                if (notice.what == what && notice.fileName == file && !texts.contains(notice.text))
                    texts << notice.text;
            }
        }
    }
    return texts.join(QStringLiteral("\n\n"));
}

void FOLPartialReadNotices::tell()
{
    const QList<Notice> waiting = m_waiting;
    m_waiting.clear();
    const bool answering = std::exchange(m_answering, false);
    if (waiting.isEmpty())
        return;
    if (m_box && m_box->isVisible()) {
        for (const Notice &notice : waiting)
            put(m_shown, notice);
        m_box->setWindowTitle(title(m_shown));
        FOLBoxOnScreen::fit(m_box, text(m_shown), true);
        // Now the answer to what the writer chose too, beside the window
        // or behind it.
        if (answering)
            FOLMessageBox::answerWith(m_box);
        return;
    }
    m_shown = waiting;
    // Over a modal dialog, the box is that dialog's: of the window beneath,
    // it could not be answered while the dialog is up. (It comes up fitted
    // to the screen.)
    QWidget *modal = QApplication::activeModalWidget();
    m_box = FOLMessageBox::notify(QMessageBox::Warning,
                                  modal ? modal : qobject_cast<QWidget *>(parent()->parent()), title(m_shown),
                                  text(m_shown), answering);
}
