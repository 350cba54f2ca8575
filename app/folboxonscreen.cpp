#include "folboxonscreen.h"

#include "folwindowonscreen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The label that holds what a box names: its informative text when it has
// one (its text is then a short heading), else its text.
QLabel *listLabelOf(QMessageBox *box)
{
    return box->findChild<QLabel *>(box->informativeText().isEmpty()
                                        ? QStringLiteral("qt_msgbox_label")
                                        : QStringLiteral("qt_msgbox_informativelabel"));
}

// The text stands in a browser in place of the box's label, so that the
// box never outgrows the screen however many files it names: past a height
// the list scrolls.
QTextBrowser *entriesOf(QMessageBox *box, QLabel *label)
{
    if (auto *entries = box->findChild<QTextBrowser *>(QStringLiteral("boxOnScreenText")))
        return entries;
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

// Shows text in place of label, at a height the screen holds.
void fitIn(QMessageBox *box, QLabel *label, const QString &text, bool grown)
{
    QTextBrowser *entries = entriesOf(box, label);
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
    // The rest of the box: its icon's row, its heading, its buttons, its
    // details when shown, its margins, and the frame the window system puts
    // around it (guessed until it has one).
    const int frame = FOLWindowOnScreen::frameHeight(box);
    entries->setFixedHeight(1);
    box->layout()->activate();
    const int rest = box->layout()->totalMinimumSize().height() - 1;
    const int room = available.height() - frame - rest;
    const bool scrolls = needed > room;
    entries->setFrameShape(scrolls ? QFrame::StyledPanel : QFrame::NoFrame);
    entries->setFixedHeight(scrolls ? std::max(room, 60) : needed + 2 * entries->frameWidth());
    label->hide();
    // The box takes the size its layout asks...
    box->setText(label->objectName() == QLatin1String("qt_msgbox_label") ? text : box->text());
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

// Fits a box again once its details are shown or hidden: shown, they take
// room from the list, where the box stands; hidden, they give it back.
class DetailsWatch : public QObject
{
public:
    DetailsWatch(QMessageBox *box, QLabel *label, const QString &text)
        : QObject(box), m_box(box), m_label(label), m_text(text)
    {
        setObjectName(QStringLiteral("boxOnScreenDetailsWatch"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the box took the size it asks for with them or without.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_box->isVisible())
                        fitIn(m_box, m_label, m_text, true);
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox *m_box;
    QLabel *m_label;
    QString m_text;
};

} // namespace

void FOLBoxOnScreen::fit(QMessageBox *box, const QString &text, bool grown)
{
    fitIn(box, box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), text, grown);
}

void FOLBoxOnScreen::fit(QMessageBox *box)
{
    QLabel *label = listLabelOf(box);
    if (!label)
        return;
    const QString text = label->text();
    // A box of rich text keeps its label, which shows it as such.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)) ||
        (box->informativeText().isEmpty() && box->textFormat() == Qt::RichText))
        return;
    fitIn(box, label, text, false);
    // The details are in a panel of their own, which holds their text.
    if (box->findChild<QObject *>(QStringLiteral("boxOnScreenDetailsWatch")))
        return;
    for (QTextEdit *details : box->findChildren<QTextEdit *>()) {
        QWidget *panel = details->parentWidget();
        if (panel && panel != box) {
            panel->installEventFilter(new DetailsWatch(box, label, text));
            return;
        }
    }
}
