#include "folfullscreen.h"

#include "ui_folfullscreentools.h"

#include "folapplicationactions.h"
#include "folapplicationoptions.h"
#include "folcountsthrottle.h"
#include "foleditor.h"
#include "folformatactions.h"
#include "folinspector.h"
#include "folkeywordhud.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmultitextedit.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "foltextedit.h"
#include "foltypingformat.h"
#include "folwindowshortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QStackedWidget>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int BarPause = 2000;
constexpr int SettingsDelay = 2000;
// The pointer this close to the bottom edge brings the bar in.
constexpr int BarTriggerDistance = 10;

const char colorsGroup[] = "FullScreen/Colors";

FOLProjectModel *projectModelOf(const QModelIndex &index)
{
    return qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(index.model()));
}

bool hasChildren(const QModelIndex &index)
{
    return index.isValid() && index.model()->rowCount(index) > 0;
}

} // namespace

FOLFullScreen::FOLFullScreen(FOLMainWindow *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_form(new Ui::FOLFullScreenTools)
{
    setObjectName(QStringLiteral("fullScreen"));
    setWindowState(Qt::WindowFullScreen);
    setAttribute(Qt::WA_TranslucentBackground);

    m_paper = new QStackedWidget(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    m_multiTextEdit = new FOLMultiTextEdit(m_paper);
    m_textEdit = new FOLTextEdit(m_paper);
    m_textEdit->setTextDocument(nullptr);
    m_paper->addWidget(m_textEdit);
    m_paper->addWidget(m_multiTextEdit);
    m_paper->setCurrentWidget(m_textEdit);
    setFocusProxy(m_textEdit);

    m_bar = new QWidget(this);
    m_form->setupUi(m_bar);

    FOLOptions *options = applicationOptions();
    if (options) {
        m_form->paperPositionCombo->setCurrentIndex(options->intValue(FOLSettings::PaperPosition));
        m_form->paperWidthSlider->setValue(options->intValue(FOLSettings::PaperWidth));
        m_form->opacitySlider->setValue(options->intValue(FOLSettings::BackgroundOpacity));
    }

    m_formatActions = new FOLFormatActions(this);
    addAction(m_formatActions->boldAction());
    addAction(m_formatActions->italicAction());
    addAction(m_formatActions->underlineAction());
    m_formatActions->setTextEdit(m_textEdit);

    connect(m_form->opacitySlider, &QSlider::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_form->paperWidthSlider, &QSlider::valueChanged, this, &FOLFullScreen::updatePaperGeometry);
    connect(m_form->fullScreenButton, &QToolButton::clicked, this, &QWidget::close);
    connect(m_form->paperPositionCombo, qOverload<int>(&QComboBox::activated), this,
            &FOLFullScreen::updatePaperGeometry);
    if (parent) {
        if (auto *projectWindow = qobject_cast<FOLMainWindow *>(parent->window())) {
            connect(m_form->keywordsButton, &QToolButton::clicked, projectWindow,
                    &FOLMainWindow::showKeywordHUD);
            // Ctrl+S saves the project while the writer writes here.
            projectWindow->lendSaveTo(this);
        }
    }
    // Full screen is the project window's own view, not a window beside it:
    // Quit ends the program from here as it does there.
    if (FOLMainWindowHost *host = FOLMainWindowHost::instance()) {
        if (FOLApplicationActions *actions = host->applicationActions())
            FOLWindowShortcuts::lendTo(actions->quitAction(), this);
    }
    connect(m_form->inspectorButton, &QToolButton::clicked, this, &FOLFullScreen::showInspector);

    // The bar's keys, as actions of this window: a button's own shortcut
    // would reach the inspector window as well, where F11 left full screen.
    const auto addKey = [this](QAbstractButton *button, const QKeySequence &key) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, button, &QAbstractButton::animateClick);
        addAction(action);
    };
    addKey(m_form->fullScreenButton, QKeySequence(tr("F11")));
    addKey(m_form->keywordsButton, QKeySequence(tr("Ctrl+Shift+K")));
    addKey(m_form->inspectorButton, QKeySequence(tr("Ctrl+Shift+I")));
    // None of this window's keys acts from its inspector on the text behind it.
    FOLWindowShortcuts::keepToWindow(this);

    m_barAnimation = new QPropertyAnimation(this, "barPosition");
    m_barAnimation->setStartValue(barHeight());
    m_barAnimation->setEndValue(0);
    m_barAnimation->setEasingCurve(QEasingCurve::InCubic);
    m_barStartUp = new QSequentialAnimationGroup(this);
    m_barStartUp->addPause(BarPause);
    m_barStartUp->addAnimation(m_barAnimation);
    connect(m_barAnimation, &QAbstractAnimation::finished, this, &FOLFullScreen::setupNextBarAnim);

    m_bar->installEventFilter(this);
    qApp->installEventFilter(this);
    m_paper->installEventFilter(this);
    m_bar->setAutoFillBackground(true);

    m_settingsTimer = new QTimer(this);
    m_settingsTimer->setSingleShot(true);
    m_settingsTimer->setInterval(SettingsDelay);
    connect(m_settingsTimer, &QTimer::timeout, this, &FOLFullScreen::writeSettings);
    connect(m_form->opacitySlider, &QSlider::valueChanged, m_settingsTimer, qOverload<>(&QTimer::start));
    connect(m_form->paperWidthSlider, &QSlider::valueChanged, m_settingsTimer, qOverload<>(&QTimer::start));
    connect(m_form->paperPositionCombo, qOverload<int>(&QComboBox::activated), m_settingsTimer,
            qOverload<>(&QTimer::start));

    connect(m_textEdit, &FOLTextEdit::statisticsChanged, this, &FOLFullScreen::countsChanged);
    // Each new text of the counts lays the bar out again: on every key, that
    // would cost typing about as much as the paragraph's own layout.
    m_countsThrottle = new FOLCountsThrottle(this);
    connect(m_countsThrottle, &FOLCountsThrottle::show, this, &FOLFullScreen::updateStatistics);

    m_backdropColor =
        options ? options->colorValue(FOLSettings::FullScreenBackgroundColor) : QColor(Qt::black);
    if (options) {
        connect(options, &FOLSettings::groupsChanged, this, &FOLFullScreen::checkSettingsGroup);
        connect(options, &FOLSettings::settingsReset, this, &FOLFullScreen::applySettings);
    }
}

FOLFullScreen::~FOLFullScreen()
{
    // Children are torn down after this; none of their events concern us.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    m_settingsTimer->stop();
    writeSettings();
}

void FOLFullScreen::present(const QList<QPersistentModelIndex> &items, bool composite, int position,
                            const QModelIndex &cursorItem, const QTextCharFormat &typing)
{
    if (isVisible())
        return;
    if (auto *projectWindow = qobject_cast<FOLMainWindow *>(parentWidget()))
        m_keywordsShownBefore = projectWindow->keywordHUD() && projectWindow->keywordHUD()->isVisible();
    setIndexes(items);
    setComposite(composite);
    setCursorPosition(position, cursorItem, typing);

    QScreen *screen = nullptr;
    if (QWidget *owner = parentWidget()) {
        if (QWindow *handle = owner->window()->windowHandle())
            screen = handle->screen();
        if (!screen)
            screen = QGuiApplication::screenAt(owner->window()->geometry().center());
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    const Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if ((windowFlags() & flags) != flags)
        setWindowFlags(windowFlags() | flags);
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    raise();
    activateWindow();
    // The keys go to the editor that holds the cursor; when none of the
    // composite's does, to the shown editor through the focus proxy. The
    // composite editor itself types nothing.
    QWidget *cursorEditor = focusWidget();
    if (isComposite() && cursorEditor && cursorEditor != m_multiTextEdit && cursorEditor->isVisible() &&
        m_multiTextEdit->isAncestorOf(cursorEditor))
        cursorEditor->setFocus(Qt::ActiveWindowFocusReason);
    else
        setFocus(Qt::ActiveWindowFocusReason);
    // The paper opens where the writer was writing, not at the top of the
    // first text, with the keys going on out of sight. The texts are laid out
    // at the paper's width by now.
    if (isComposite()) {
        for (FOLTextEdit *editor : m_multiTextEdit->editors()) {
            if (cursorItem.isValid() && editor->documentIndex() == cursorItem) {
                m_multiTextEdit->scrollToCursor(editor);
                break;
            }
        }
    } else {
        m_textEdit->ensureCursorVisible();
    }
}

// What shows ------------------------------------------------------------------

QWidget *FOLFullScreen::paper() const
{
    return m_paper;
}

FOLInspector *FOLFullScreen::inspectorWindow() const
{
    return m_inspector;
}

bool FOLFullScreen::isComposite() const
{
    return m_paper->currentWidget() == m_multiTextEdit;
}

void FOLFullScreen::setIndexes(const QList<QPersistentModelIndex> &indexes)
{
    m_indexes = indexes;
    bool composite = isComposite();
    if (indexes.size() == 1)
        composite = composite && hasChildren(indexes.first());
    switchEditors(composite);
}

void FOLFullScreen::setComposite(bool composite)
{
    if (composite == isComposite())
        return;
    if (composite && m_indexes.size() == 1 && !hasChildren(m_indexes.first()))
        return;
    switchEditors(composite);
}

void FOLFullScreen::switchEditors(bool composite)
{
    if (!composite) {
        m_textEdit->setIndex(m_indexes.isEmpty() ? QModelIndex() : QModelIndex(m_indexes.first()));
        m_multiTextEdit->clear();
        updateStatistics(m_textEdit->wordCount(), m_textEdit->characterCount());
        updateCurrentItem(m_textEdit);
        disconnect(m_multiTextEdit, &FOLMultiTextEdit::focusedItemChanged, this,
                   &FOLFullScreen::updateCurrentItem);
    } else {
        m_multiTextEdit->setIndexes(m_indexes);
        m_textEdit->setIndex(QModelIndex());
        updateStatistics(m_multiTextEdit->wordCount(), m_multiTextEdit->characterCount());
        updateCurrentItem(m_multiTextEdit->focusedEditor());
        connect(m_multiTextEdit, &FOLMultiTextEdit::focusedItemChanged, this,
                &FOLFullScreen::updateCurrentItem, Qt::UniqueConnection);
    }

    QWidget *chosen = composite ? static_cast<QWidget *>(m_multiTextEdit) : m_textEdit;
    if (m_paper->currentWidget() == chosen)
        return;
    if (isComposite())
        disconnect(m_multiTextEdit, &FOLMultiTextEdit::statisticsChanged, this,
                   &FOLFullScreen::countsChanged);
    else
        disconnect(m_textEdit, &FOLTextEdit::statisticsChanged, this, &FOLFullScreen::countsChanged);
    m_paper->setCurrentWidget(chosen);
    setFocusProxy(chosen);
    if (composite)
        connect(m_multiTextEdit, &FOLMultiTextEdit::statisticsChanged, this, &FOLFullScreen::countsChanged);
    else
        connect(m_textEdit, &FOLTextEdit::statisticsChanged, this, &FOLFullScreen::countsChanged);
}

void FOLFullScreen::setCursorPosition(int position, const QModelIndex &item, const QTextCharFormat &typing)
{
    if (!item.isValid())
        return;
    const auto place = [position, &typing](FOLTextEdit *editor) {
        QTextCursor cursor = editor->textCursor();
        const int end = qMax(0, editor->document()->characterCount() - 1);
        cursor.setPosition(qBound(0, position, end));
        editor->setTextCursor(cursor);
        // The cursor alone takes the format of the character before it: a
        // footnote's, where the writer had just stepped out of one. Out of
        // it the words take the text's own format there, as after a step
        // in from outside; one typing on in it goes on in it.
        if (typing.isValid() && !FOLTypingFormat::isNote(typing) &&
            FOLTypingFormat::isNote(editor->textCursor().charFormat()))
            editor->enterAt(QTextCursor::NoMove);
    };
    if (!isComposite()) {
        if (m_textEdit->documentIndex() == item)
            place(m_textEdit);
        return;
    }
    const QList<FOLTextEdit *> editors = m_multiTextEdit->editors();
    for (FOLTextEdit *editor : editors) {
        if (editor->documentIndex() == item) {
            place(editor);
            editor->setFocus(Qt::OtherFocusReason);
        }
    }
}

int FOLFullScreen::editWidth() const
{
    return m_paper->width();
}

QModelIndex FOLFullScreen::currentIndex() const
{
    return isComposite() ? QModelIndex() : m_textEdit->documentIndex();
}

void FOLFullScreen::updateCurrentItem(FOLTextEdit *editor)
{
    if (!editor)
        return;
    // Once the inspector window exists it follows the focused item, and the
    // format actions stay on the editor bound last.
    if (m_inspector)
        m_inspector->setIndex(editor->documentIndex());
    else
        m_formatActions->setTextEdit(editor);
}

void FOLFullScreen::countsChanged(int words, int characters)
{
    m_countsThrottle->countsChanged(words, characters);
}

void FOLFullScreen::updateStatistics(int words, int characters)
{
    // What waited is older than these counts.
    m_countsThrottle->dropPending();
    int target = 0;
    TargetType type = TargetType::Words;
    if (m_indexes.size() == 1) {
        if (FOLProjectModel *model = projectModelOf(m_indexes.first())) {
            target = model->targetCount(m_indexes.first());
            type = model->targetType(m_indexes.first());
        }
    }
    // A text whose file could not be read is not one of no words.
    // (The composite editor holds texts only while it is the one shown.)
    QList<const QTextDocument *> texts;
    for (const FOLTextEdit *editor : m_multiTextEdit->editors())
        texts << editor->document();
    if (texts.isEmpty())
        texts << m_textEdit->document();
    m_form->statsLabel->setText(FOLProjectModel::shownCountText(texts, words, characters, target, type));
}

void FOLFullScreen::showInspector()
{
    if (!m_inspector) {
        m_inspector = new FOLInspector(this);
        m_inspector->setWindowFlags(Qt::Tool);
        if (auto *projectWindow = qobject_cast<FOLMainWindow *>(parentWidget())) {
            m_inspector->setModel(projectWindow->projectModel());
            projectWindow->lendSaveTo(m_inspector);
        }
    }
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    m_inspector->setIndex(index);
    if (m_inspector->isHidden()) {
        m_inspector->show();
        m_inspector->raise();
    }
}

// Paper and bar -----------------------------------------------------------------

void FOLFullScreen::setOpacity(int opacity)
{
    m_form->opacitySlider->setValue(opacity);
}

void FOLFullScreen::updatePaperGeometry()
{
    const int W = width();
    int d = qMin(W, m_paper->sizeHint().width());
    if (d < W)
        d += m_form->paperWidthSlider->value() * (W - d) / 99;
    int x = 0;
    switch (m_form->paperPositionCombo->currentIndex()) {
    case 1:
        x = (W - d) / 2;
        break;
    case 2:
        x = W - d;
        break;
    default:
        break;
    }
    m_paper->setGeometry(x, 0, d, height());
    wrapAtPaperWidth();
}

// The editors of the paper wrap their text at its width. The project window's
// editors may show none of the texts (a corkboard shows cards): left to them,
// the texts would stand in a narrow column at the paper's left edge. Those
// that show a text of the paper share its layout, and while full screen shows
// they wrap it at the paper's width less the margin that panes leave (see
// FOLEditor): the paper's editors leave the same, so that whichever of them
// lays the text out last, the lines stay where the paper shows them. What an
// editor takes beside the text must fit in that margin: its frame and room
// for its vertical scroll bar, and in the composite editor the frame of each
// of its editors; wider, every line would run under the paper's edge and a
// horizontal scroll bar would show for those few pixels.
void FOLFullScreen::wrapAtPaperWidth()
{
    const int paper = editWidth();
    if (paper <= 0)
        return;
    const int shared = paper - FOLEditor::TextMargin;
    const int scrollBar = m_paper->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int single = qMax(1, qMin(shared, paper - 2 * m_textEdit->frameWidth() - scrollBar));
    // Each of these lays the texts out again, even without a change.
    if (m_textEdit->lineWrapColumnOrWidth() != single)
        m_textEdit->setLineWrapColumnOrWidth(single);
    // Its editors are text editors like the single one, framed alike.
    const int composite = qMax(1, qMin(shared, paper - 2 * m_multiTextEdit->frameWidth() - scrollBar -
                                                   2 * m_textEdit->frameWidth()));
    if (m_multiTextEdit->lineWrapWidth() != composite)
        m_multiTextEdit->setLineWrapWidth(composite);
}

int FOLFullScreen::barHeight() const
{
    return m_bar->sizeHint().height();
}

bool FOLFullScreen::barIsMoving() const
{
    return m_barStartUp->state() == QAbstractAnimation::Running ||
           m_barAnimation->state() == QAbstractAnimation::Running;
}

void FOLFullScreen::setBarPosition(int position)
{
    m_barPosition = position;
    updateBarGeometry();
}

void FOLFullScreen::updateBarGeometry()
{
    m_bar->setGeometry(0, height() - m_barPosition, width(), barHeight());
}

void FOLFullScreen::setupNextBarAnim()
{
    if (m_barPosition != 0) {
        m_barAnimation->setStartValue(m_barPosition);
        m_barAnimation->setEndValue(0);
        m_barAnimation->setEasingCurve(QEasingCurve::InCubic);
    } else {
        m_barAnimation->setStartValue(0);
        m_barAnimation->setEndValue(barHeight());
        m_barAnimation->setEasingCurve(QEasingCurve::OutCubic);
    }
}

void FOLFullScreen::paintBar()
{
    const qreal b = m_bar->height();
    QLinearGradient gradient(0, b, 0, 0);
    gradient.setColorAt(0, QColor(0, 0, 0, 180));
    // A light edge two pixels high along the top.
    if (b > 2)
        gradient.setColorAt(1 - 2 / b, QColor(128, 128, 128, 180));
    gradient.setColorAt(1, QColor(Qt::white));
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setBrush(group, QPalette::Window, gradient);
        palette.setBrush(group, QPalette::Button, gradient);
    }
    m_bar->setPalette(palette);
}

bool FOLFullScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != this && !isAncestorOf(widget))
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() != Qt::NoButton || barIsMoving())
            break;
        const int distance = height() - mapFromGlobal(mouse->globalPos()).y();
        if (distance < BarTriggerDistance && m_barPosition == 0)
            m_barAnimation->start();
        else if (distance > 3 * barHeight() / 2 && m_barPosition != 0)
            m_barAnimation->start();
        break;
    }
    case QEvent::Resize:
        if (watched == m_bar)
            paintBar();
        else if (watched == m_paper)
            emit editWidthChanged();
        break;
    default:
        break;
    }
    return false;
}

// Settings ----------------------------------------------------------------------

void FOLFullScreen::writeSettings()
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    options->setInt(FOLSettings::PaperPosition, m_form->paperPositionCombo->currentIndex());
    options->setInt(FOLSettings::PaperWidth, m_form->paperWidthSlider->value());
    options->setInt(FOLSettings::BackgroundOpacity, m_form->opacitySlider->value());
}

void FOLFullScreen::checkSettingsGroup(const QStringList &groups)
{
    if (groups.contains(QLatin1String(colorsGroup)))
        applySettings();
}

void FOLFullScreen::applySettings()
{
    if (FOLOptions *options = applicationOptions())
        m_backdropColor = options->colorValue(FOLSettings::FullScreenBackgroundColor);
    update();
}

// Events ------------------------------------------------------------------------

void FOLFullScreen::paintEvent(QPaintEvent *event)
{
    QColor color = m_backdropColor;
    color.setAlpha(m_form->opacitySlider->value());
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), color);
}

void FOLFullScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_barStartUp->stop();
    m_barAnimation->stop();
    setBarPosition(barHeight());
    m_barAnimation->setStartValue(barHeight());
    m_barAnimation->setEndValue(0);
    m_barAnimation->setEasingCurve(QEasingCurve::InCubic);
    m_barStartUp->start();
    emit editWidthChanged();
}

void FOLFullScreen::hideEvent(QHideEvent *event)
{
    // The inspector window floats over full screen and edits what it shows:
    // left behind, it stayed on top of the project window, still editing.
    if (m_inspector && !event->spontaneous())
        m_inspector->hide();
    // So does the keywords window, unless it was there before full screen.
    if (!event->spontaneous() && !m_keywordsShownBefore) {
        if (auto *projectWindow = qobject_cast<FOLMainWindow *>(parentWidget())) {
            if (QWidget *keywords = projectWindow->keywordHUD())
                keywords->hide();
        }
    }
    QWidget::hideEvent(event);
    emit editWidthChanged();
}

void FOLFullScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePaperGeometry();
    updateBarGeometry();
}

void FOLFullScreen::closeEvent(QCloseEvent *event)
{
    // A change still waiting for its timer is kept now.
    if (m_settingsTimer->isActive()) {
        m_settingsTimer->stop();
        writeSettings();
    }
    m_indexes.clear();
    m_multiTextEdit->clear();
    m_textEdit->setIndex(QModelIndex());
    event->accept();
    emit editWidthChanged();
}

void FOLFullScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    event->ignore();
}

void FOLFullScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_form->retranslateUi(m_bar);
    QWidget::changeEvent(event);
}
