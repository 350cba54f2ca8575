#include "folpartialreadnotices.h"

#include "folmessagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The notices stand in a browser in place of the box's label, so that the
// box never outgrows the screen however many files it names: past a height
// the list scrolls. The box's text stays what it says, for those who read
// it.
QTextBrowser *entriesOf(QMessageBox *box)
{
    if (auto *entries = box->findChild<QTextBrowser *>(QStringLiteral("partialReadEntries")))
        return entries;
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    const int at = label && grid ? grid->indexOf(label) : -1;
    if (at < 0)
        return nullptr;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    auto *entries = new QTextBrowser(box);
    entries->setObjectName(QStringLiteral("partialReadEntries"));
    // As the label looks while it fits; framed once it scrolls.
    entries->setFrameShape(QFrame::NoFrame);
    entries->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    entries->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    entries->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    entries->viewport()->setBackgroundRole(QPalette::Window);
    entries->document()->setDocumentMargin(0);
    // The keys stay with the button: Return closes the box.
    entries->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(entries, row, column, rows, columns);
    // Shown at once, so that the box takes its size with them (a widget
    // added to a box on the screen would be shown only later).
    entries->show();
    label->hide();
    return entries;
}

QRect availableFor(const QWidget *box)
{
    const QWidget *window = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    QScreen *screen = window && window->isVisible() ? window->screen() : box->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the box wholly onto the screen: a new box over its window, a grown
// one where it stands.
void place(QMessageBox *box, bool grown)
{
    const QRect available = availableFor(box);
    // The size the box has taken (its fixed size), which the window system
    // may not have applied yet, with its frame.
    QRect place = box->frameGeometry();
    if (!box->minimumSize().isEmpty())
        place.setSize(box->minimumSize() + (place.size() - box->size()));
    if (!grown) {
        const QWidget *window = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        place.moveCenter(window && window->isVisible() ? window->frameGeometry().center()
                                                       : available.center());
    }
    // Wholly on the screen, its title bar first.
    if (place.bottom() > available.bottom())
        place.moveBottom(available.bottom());
    if (place.right() > available.right())
        place.moveRight(available.right());
    if (place.top() < available.top())
        place.moveTop(available.top());
    if (place.left() < available.left())
        place.moveLeft(available.left());
    box->move(place.topLeft());
}

// Shows the text in the box at a height the screen holds, and the box wholly
// on the screen: a new box over its window, a grown one where it stands.
void fit(QMessageBox *box, const QString &text, bool grown)
{
    QTextBrowser *entries = entriesOf(box);
    const QRect available = availableFor(box);
    if (!entries || available.isEmpty())
        return;
    entries->setPlainText(text);
    // As wide as the box's own label would be; as tall as the text is at
    // that width.
    const int width = std::max(160, std::min(available.width() / 2, 500) - 80);
    entries->setMinimumWidth(width);
    entries->ensurePolished();
    QTextDocument measure;
    measure.setDefaultFont(entries->font());
    measure.setDocumentMargin(0);
    measure.setDefaultTextOption(entries->document()->defaultTextOption());
    measure.setPlainText(text);
    measure.setTextWidth(width);
    // (A line more, for the rounding of the layout in the browser.)
    const int needed = int(std::ceil(measure.size().height())) + entries->fontMetrics().lineSpacing();
    // The rest of the box: its icon's row, its buttons, its margins, and the
    // frame the window system puts around it (guessed until it has one).
    const int frame = std::max(box->frameGeometry().height() - box->height(), 40);
    entries->setFixedHeight(1);
    box->layout()->activate();
    const int rest = box->layout()->totalMinimumSize().height() - 1;
    const int room = available.height() - frame - rest;
    const bool scrolls = needed > room;
    entries->setFrameShape(scrolls ? QFrame::StyledPanel : QFrame::NoFrame);
    entries->setFixedHeight(scrolls ? std::max(room, 60) : needed + 2 * entries->frameWidth());
    box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->hide();
    box->setText(text); // the box takes the size its layout asks...
    // ...which a label just hidden for the entries may leave behind.
    box->layout()->invalidate();
    box->layout()->activate();
    const QSize wanted = box->layout()->totalMinimumSize();
    if (box->width() < wanted.width() || box->height() < wanted.height())
        box->setFixedSize(box->size().expandedTo(wanted));

    place(box, grown);
}

} // namespace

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

QString FOLPartialReadNotices::text(const QList<Notice> &notices)
{
    // By case: those of which nothing could be read first, then those read
    // in part, then those read whole as plain text.
    QStringList texts;
    for (const Case what : {NotRead, ReadInPart, ReadAsPlainText}) {
        for (const Notice &notice : notices) {
            if (notice.what == what)
                texts << notice.text;
        }
    }
    return texts.join(QStringLiteral("\n\n"));
}

void FOLPartialReadNotices::tell()
{
    const QList<Notice> waiting = m_waiting;
    m_waiting.clear();
    if (waiting.isEmpty())
        return;
    if (m_box && m_box->isVisible()) {
        for (const Notice &notice : waiting)
            put(m_shown, notice);
        m_box->setWindowTitle(title(m_shown));
        fit(m_box, text(m_shown), true);
        return;
    }
    m_shown = waiting;
    // Over a modal dialog, the box is that dialog's: of the window beneath,
    // it could not be answered while the dialog is up.
    QWidget *modal = QApplication::activeModalWidget();
    m_box = FOLMessageBox::notify(QMessageBox::Warning,
                                  modal ? modal : qobject_cast<QWidget *>(parent()->parent()), title(m_shown),
                                  text(m_shown));
    if (m_box)
        fit(m_box, text(m_shown), false);
}
