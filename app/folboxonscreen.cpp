#include "folboxonscreen.h"

#include "folwindowonscreen.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The text stands in a browser in place of the box's label, so that the
// box never outgrows the screen however many files it names: past a height
// the list scrolls.
QTextBrowser *entriesOf(QMessageBox *box)
{
    if (auto *entries = box->findChild<QTextBrowser *>(QStringLiteral("boxOnScreenText")))
        return entries;
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    const int at = label && grid ? grid->indexOf(label) : -1;
    if (at < 0)
        return nullptr;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    auto *entries = new QTextBrowser(box);
    entries->setObjectName(QStringLiteral("boxOnScreenText"));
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

} // namespace

void FOLBoxOnScreen::fit(QMessageBox *box, const QString &text, bool grown)
{
    QTextBrowser *entries = entriesOf(box);
    const QRect available = FOLWindowOnScreen::available(box);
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
    const int frame = FOLWindowOnScreen::frameHeight(box);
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

    // A new box over its window, a grown one where it stands.
    FOLWindowOnScreen::place(box, box->minimumSize().isEmpty() ? box->size() : box->minimumSize(),
                             grown ? FOLWindowOnScreen::WhereItStands : FOLWindowOnScreen::OverItsParent);
}
