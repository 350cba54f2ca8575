/*
 * Turns button clicks into signals that carry the current texts and options, and wires those
 * signals to whichever object is the target. setSearchTarget() undoes the old connections, picks
 * the target, probes its slots by signature and connects what it finds. updateButtonState() then
 * derives the enabled buttons from the target, the two probe results and the typed texts, and runs
 * again whenever one of these changes. Menu commands take the same route by clicking the buttons,
 * so a disabled button blocks them too.
 */
#include "folfinddialog.h"
#include "ui_folfinddialog.h"

#include "folmultitextedit.h"
#include "foltextedit.h"

#include <QAction>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

const char findSlot[] = "find(QString,bool,QTextDocument::FindFlags)";
const char replaceSelectionSlot[] = "replaceSelection(QString)";
const char replaceAllSlot[] = "replaceAll(QString,bool,QTextDocument::FindFlags,QString)";

bool hasSlot(const QObject *object, const char *signature)
{
    // Inherited slots count as well, but the parameter types must match: an overload with other
    // parameters gives -1.
    return object->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

// The form of SLOT() and SIGNAL() for a signature.
QByteArray slotName(const char *signature)
{
    return QByteArray("1") + signature;
}

// String-based connect() tells the two kinds apart by this leading digit, so "find(QString)"
// becomes "1find(QString)" as a slot and "2find(QString)" as a signal.
QByteArray signalName(const char *signature)
{
    return QByteArray("2") + signature;
}

} // namespace

FOLFindDialog::FOLFindDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(new Ui::FindDialog)
{
    m_ui->setupUi(this);
    connect(m_ui->nextButton, &QPushButton::clicked, this, &FOLFindDialog::findNext);
    connect(m_ui->previousButton, &QPushButton::clicked, this, &FOLFindDialog::findPrevious);
    connect(m_ui->replaceAllButton, &QPushButton::clicked, this, &FOLFindDialog::replaceAll);
    connect(m_ui->replaceButton, &QPushButton::clicked, this, &FOLFindDialog::replaceSingle);
    connect(m_ui->replaceAndFindButton, &QPushButton::clicked, this, &FOLFindDialog::replaceAndFind);
    // No target is set yet, so all five buttons start disabled.
    updateButtonState();
    connect(m_ui->findEdit, &QLineEdit::textChanged, this, &FOLFindDialog::updateButtonState);
    connect(m_ui->replace, &QLineEdit::textChanged, this, &FOLFindDialog::updateButtonState);
}

FOLFindDialog::~FOLFindDialog() = default;

void FOLFindDialog::connectActions(QAction *findNext, QAction *findPrevious, QAction *replace)
{
    if (findNext)
        connect(findNext, &QAction::triggered, m_ui->nextButton, [this] { pressAtOnce(m_ui->nextButton); });
    if (findPrevious)
        connect(findPrevious, &QAction::triggered, m_ui->previousButton,
                [this] { pressAtOnce(m_ui->previousButton); });
    if (replace)
        connect(replace, &QAction::triggered, m_ui->replaceButton,
                [this] { pressAtOnce(m_ui->replaceButton); });
}

// A menu command clicks its button before the event loop takes the next key:
// a save or a quit given right after it finds the change already made. The
// button then shows its press for a moment, as an animated click would.
void FOLFindDialog::pressAtOnce(QPushButton *button)
{
    // click() ignores a disabled button by itself, but setDown() would still draw it pressed.
    if (!button->isEnabled())
        return;
    button->click();
    button->setDown(true);
    QPointer<QPushButton> pressed(button);
    QTimer::singleShot(100, button, [pressed] {
        if (pressed)
            pressed->setDown(false);
    });
}

QTextDocument::FindFlags FOLFindDialog::findFlags() const
{
    QTextDocument::FindFlags flags;
    if (!m_ui->ignoreCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    // The match modes: contains, starts with, whole word, ends with.
    static const int matchFlags[] = {0, 4, 12, 8};
    // The index picks the flags by position: the third mode gives 12, with case sensitivity 14,
    // and findPrevious() adds 1 for 15. An index outside 0 to 3, such as -1 for no current entry,
    // adds nothing.
    const int mode = m_ui->match->currentIndex();
    if (mode >= 0 && mode < 4)
        flags |= QTextDocument::FindFlags(matchFlags[mode]);
    return flags;
}

bool FOLFindDialog::selectedTextOnly() const
{
    return m_ui->selectedText->isChecked();
}

void FOLFindDialog::findNext()
{
    emit findClicked(m_ui->findEdit->text(), selectedTextOnly(), findFlags());
}

void FOLFindDialog::findPrevious()
{
    emit findClicked(m_ui->findEdit->text(), selectedTextOnly(), findFlags() | QTextDocument::FindBackward);
}

void FOLFindDialog::replaceSingle()
{
    emit replaceCurrentClicked(m_ui->replace->text());
}

void FOLFindDialog::replaceAndFind()
{
    // The replacement goes first because it acts on the current selection, which the search would
    // move.
    replaceSingle();
    findNext();
}

void FOLFindDialog::replaceAll()
{
    emit replaceAllClicked(m_ui->findEdit->text(), selectedTextOnly(), findFlags(), m_ui->replace->text());
}

void FOLFindDialog::updateButtonState()
{
    // The null test comes first, and canReplace starts with canFind, so property() is never read
    // through a null target. A target without that property reads as false and stays replaceable.
    const bool canFind = m_searchTarget && m_targetCanFind && !m_ui->findEdit->text().isEmpty();
    // A text that takes no changes (its file could not be read) is searched
    // but never replaced in.
    const bool canReplace = canFind && m_targetCanReplace && !m_ui->replace->text().isEmpty() &&
                            !m_searchTarget->property("showsUnreadable").toBool();
    m_ui->nextButton->setEnabled(canFind);
    m_ui->previousButton->setEnabled(canFind);
    m_ui->replaceButton->setEnabled(canReplace);
    m_ui->replaceAndFindButton->setEnabled(canReplace);
    m_ui->replaceAllButton->setEnabled(canReplace);
}

void FOLFindDialog::setSearchTarget(QWidget *widget)
{
    // Without this, one click would also search the previous target. The stored handles are undone
    // one by one, which leaves the dialog's own button connections in place.
    for (const QMetaObject::Connection &connection : qAsConst(m_targetConnections))
        disconnect(connection);
    m_targetConnections.clear();

    QObject *target = widget;
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    QWidget *grandparent = parent ? parent->parentWidget() : nullptr;
    // An editor inside a composite has the viewport as its parent, so the composite itself is the
    // grandparent. The swap comes before the slots are probed, so the probe sees the object that
    // will receive the signals.
    if (auto *composite = qobject_cast<FOLMultiTextEdit *>(grandparent))
        target = composite;
    else if (parent && parent->inherits("FOLWebArchiveView"))
        target = parent;

    m_searchTarget = target;
    m_targetCanFind = target && hasSlot(target, findSlot);
    // Both slots are required: a target with just one of them gets neither replace connection.
    m_targetCanReplace = target && hasSlot(target, replaceSelectionSlot) && hasSlot(target, replaceAllSlot);
    auto connectTo = [&](const char *signal, const char *slot) {
        m_targetConnections << connect(this, signalName(signal).constData(), target,
                                       slotName(slot).constData());
    };
    if (m_targetCanFind)
        connectTo("findClicked(QString,bool,QTextDocument::FindFlags)", findSlot);
    if (m_targetCanReplace) {
        connectTo("replaceCurrentClicked(QString)", replaceSelectionSlot);
        connectTo("replaceAllClicked(QString,bool,QTextDocument::FindFlags,QString)", replaceAllSlot);
    }
    // The QPointer turns null by itself, but the buttons need this signal to be disabled.
    if (target)
        m_targetConnections << connect(target, &QObject::destroyed, this, &FOLFindDialog::targetDestroyed);
    // An editor can change this state while it remains the target, so replacing is judged again
    // each time.
    if (auto *text = qobject_cast<FOLTextEdit *>(target))
        m_targetConnections << connect(text, &FOLTextEdit::unreadableChanged, this,
                                       &FOLFindDialog::updateButtonState);
    updateButtonState();
}

void FOLFindDialog::targetDestroyed()
{
    // The handles are just dropped, as Qt itself cuts the connections of a destroyed object.
    m_targetConnections.clear();
    m_searchTarget = nullptr;
    m_targetCanFind = m_targetCanReplace = false;
    updateButtonState();
}

void FOLFindDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
