/*
 * Joins a card view, its delegate and a footer into one widget and keeps them in step with the
 * program's options and the project's settings. Requests arrive with project-model indexes and are
 * mapped to the view's proxy model before they touch a card; indexes leaving through signals are
 * mapped back. Layout changes made in the popup come back as signals to the setters here, which
 * pass them to the delegate or the view. The popup and the context menu exist only after
 * setProjectActions, so the code that shows them checks for them first.
 */
#include "folcorkboard.h"

#include "folapplicationoptions.h"
#include "folcorkboardbubblepopup.h"
#include "folcorkboardview.h"
#include "folcorkdelegate.h"
#include "folicon.h"
#include "foloptions.h"
#include "folpicturefile.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folstatusbar.h"
#include "folviewprojectactions.h"
#include "placebubblepopup.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

FOLCorkboard::FOLCorkboard(QWidget *parent) : QWidget(parent)
{
    m_view = new FOLCorkboardView(this);
    m_delegate = new FOLCorkDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    m_view->setSpacing(5);

    // Focus given to the corkboard lands on the view, whose focus rename, setCurrent and
    // setSelection test.
    setFocusProxy(m_view);
    // Lets eventFilter see the view's key events before the view handles them.
    m_view->installEventFilter(this);

    // A changed card design or size alters the space that cards need, so the view must lay them
    // out again.
    connect(m_delegate, &FOLCorkDelegate::designChanged, m_view, &QListView::doItemsLayout);
    connect(m_delegate, &FOLCorkDelegate::sizeChanged, m_view, &QListView::doItemsLayout);

    m_footer = new FOLStatusBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    connect(m_view, &QWidget::customContextMenuRequested, this, &FOLCorkboard::showContextMenu);
    connect(m_delegate, &FOLCorkDelegate::decorationDblClicked, this, &FOLCorkboard::proxyDecorationClicked);
    if (FOLOptions *options = applicationOptions()) {
        connect(options, &FOLSettings::settingsReset, this, &FOLCorkboard::applySettings);
        connect(options, &FOLSettings::groupsChanged, this, &FOLCorkboard::checkSettings);
    }
    // The signals above report later changes only; the initial background has to be applied by
    // hand.
    applySettings();
}

FOLCorkboard::~FOLCorkboard() = default;

bool FOLCorkboard::layoutKeptInProject()
{
    return FOLCorkDelegate::layoutKeptInProject();
}

void FOLCorkboard::applySettings()
{
    const FOLOptions *options = applicationOptions();
    if (!options)
        return;
    // Starts from the view's present palette so that only the background brush changes and the
    // other colours stay.
    QPalette palette = m_view->palette();
    QBrush brush(options->colorValue(FOLSettings::CorkboardBackgroundColor));
    // The pattern is any file the writer (or a preferences file) named: a pipe
    // there would keep every corkboard, and so the project window, waiting.
    const QImage pattern = FOLPictureFile::read(options->stringValue(FOLSettings::CorkboardPattern));
    // The colour shows only where the texture does not paint.
    if (!pattern.isNull())
        brush.setTexture(QPixmap::fromImage(pattern));
    palette.setBrush(QPalette::Base, brush);
    m_view->setPalette(palette);
}

void FOLCorkboard::checkSettings(const QStringList &groups)
{
    // The colour lives under "Appearance/Colors", the pattern under "Corkboard".
    if (groups.contains(QLatin1String("Appearance")) || groups.contains(QLatin1String("Appearance/Colors")) ||
        groups.contains(QLatin1String("Corkboard")))
        applySettings();
}

void FOLCorkboard::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
}

// Call setModel first: a Qt item view makes itself a new selection model whenever it gets a model,
// and refuses one that belongs to a different model.
void FOLCorkboard::setSelectionModel(QItemSelectionModel *selectionModel)
{
    // Otherwise moves in the replaced selection model would go on running itemActivated.
    if (QItemSelectionModel *old = m_view->selectionModel())
        disconnect(old, &QItemSelectionModel::currentChanged, this, &FOLCorkboard::itemActivated);
    m_view->setSelectionModel(selectionModel);
    if (selectionModel)
        connect(selectionModel, &QItemSelectionModel::currentChanged, this, &FOLCorkboard::itemActivated);
}

// The first model given stays; later calls and null are ignored. When the layout is not kept in
// the project, or there are no settings, the constructor's spacing of 5 remains.
void FOLCorkboard::setProjectModel(FOLProjectModel *model)
{
    if (m_projectModel || !model)
        return;
    m_projectModel = model;
    m_delegate->setProjectModel(model);
    FOLProjectSettings *settings = layoutKeptInProject() ? model->projectSettings() : nullptr;
    if (!settings)
        return;
    m_delegate->setCardWidth(settings->intValue(FOLSettings::CardSize));
    const int spacing = settings->intValue(FOLSettings::CardSpacing);
    settings->setInt(FOLSettings::CardSpacing, spacing);
    // A gap below 0 or beyond the popup's widest comes only from a damaged or
    // hand-edited settings file, and lays every card out of sight.
    m_view->setSpacing(qBound(0, spacing, MaximumSpacing));
}

// Fills the footer from left to right, so the order of the calls is the order on screen: the item
// commands, the stretching space, then the layout button. Without actions the context menu is an
// empty one made here.
void FOLCorkboard::setProjectActions(FOLProjectActions *actions)
{
    if (m_contextMenu)
        return;
    m_contextMenu = actions ? actions->corkboardContextMenu(this) : new QMenu(tr("Corkboard"), this);
    // itemActivated later reads this action's checked state to decide whether a newly current card
    // is also shown in the other view.
    m_openInOtherEditor = fillViewFooter(m_footer, actions, m_contextMenu);

    // The menu is held by a QPointer and becomes null if it is destroyed, which would let this
    // method run again; the popup must not be made and connected a second time.
    if (!m_popup) {
        m_popup = new FOLCorkboardBubblePopup(this);
        connect(m_popup, &FOLCorkboardBubblePopup::cardWidthChanged, this, &FOLCorkboard::setCardWidth);
        connect(m_popup, &FOLCorkboardBubblePopup::spacingChanged, this, &FOLCorkboard::setSpacing);
        connect(m_popup, &FOLCorkboardBubblePopup::ratioChanged, this, &FOLCorkboard::setRatio);
        connect(m_popup, &FOLCorkboardBubblePopup::smallFontsChanged, this, &FOLCorkboard::setSmallFonts);
    }

    auto *spring = new QLabel(m_footer);
    // Takes the spare width and so pushes the layout button to the far end of the footer.
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_footer->addWidget(spring);

    auto *layoutOptions = new QAction(
        namedIcon(QStringLiteral("Corkboard"), QStringLiteral("DisplayOptions")).icon, QString(), this);
    if (footerToolTipsShown())
        layoutOptions->setToolTip(tr("Layout Options"));
    connect(layoutOptions, &QAction::triggered, this, &FOLCorkboard::showBubble);
    m_footer->addAction(layoutOptions);
}

void FOLCorkboard::showContextMenu(const QPoint &point)
{
    // A scroll area reports the point in its viewport's coordinates, so the viewport does the
    // mapping, not the view with its frame.
    if (m_contextMenu)
        m_contextMenu->exec(m_view->viewport()->mapToGlobal(point));
}

void FOLCorkboard::showBubble()
{
    if (!m_popup)
        return;
    // In screen coordinates, covering the view without the footer.
    const QRect area(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    {
        // Filling the popup writes no setting.
        const QSignalBlocker blocker(m_popup);
        m_popup->setCardWidth(m_delegate->cardWidth());
        // Takes the spacing in use, which setProjectModel may have bounded, rather than the number
        // in the settings: a stored 200 shows as 40.
        m_popup->setSpacing(m_view->spacing());
        m_popup->setSmallFonts(m_delegate->smallFonts());
        m_popup->setRatio(m_delegate->ratio());
    }
    // Signals are unblocked again by now, so what the writer changes in the open popup reaches the
    // setters.
    placeBubblePopup(m_popup, area);
}

// Keeps the popup from staying on screen when its corkboard is no longer shown.
void FOLCorkboard::hideEvent(QHideEvent *event)
{
    if (m_popup)
        m_popup->hide();
    QWidget::hideEvent(event);
}

// Unlike the three setters below, this one writes no setting itself and just hands the width to
// the delegate.
void FOLCorkboard::setCardWidth(int width)
{
    m_delegate->setCardWidth(width);
}

// The view changes even when nothing can be stored, because the layout is not kept or the project
// is gone; the new gap then lasts as long as this view does.
void FOLCorkboard::setSpacing(int spacing)
{
    if (layoutKeptInProject() && m_projectModel && m_projectModel->projectSettings())
        m_projectModel->projectSettings()->setInt(FOLSettings::CardSpacing, spacing);
    m_view->setSpacing(spacing);
}

void FOLCorkboard::setRatio(int ratio)
{
    if (layoutKeptInProject() && m_projectModel && m_projectModel->projectSettings())
        m_projectModel->projectSettings()->setInt(FOLSettings::CardRatio, ratio);
    m_delegate->setRatio(ratio);
}

void FOLCorkboard::setSmallFonts(bool on)
{
    if (layoutKeptInProject() && m_projectModel && m_projectModel->projectSettings())
        m_projectModel->projectSettings()->setBool(FOLSettings::SmallFont, on);
    m_delegate->setSmallFonts(on);
}

// Returning true ends the event here, so the view does not also act on the key that asked for a
// new item.
bool FOLCorkboard::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_view && asksForNewItem(event)) {
        emit newItemFromReturnKey();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(object, event);
}

// Null while the view has no model or one of another type. Both mapping methods then return an
// invalid index, which rename and setCurrent refuse and setSelection skips.
FOLProjectProxyModel *FOLCorkboard::proxy() const
{
    return qobject_cast<FOLProjectProxyModel *>(m_view->model());
}

QModelIndex FOLCorkboard::mapFromProject(const QModelIndex &index) const
{
    const FOLProjectProxyModel *model = proxy();
    return model ? model->mapFromSource(index) : QModelIndex();
}

QModelIndex FOLCorkboard::mapToProject(const QModelIndex &index) const
{
    const FOLProjectProxyModel *model = proxy();
    return model ? model->mapToSource(index) : QModelIndex();
}

// Runs on each change of the current card, whether made by keys, by the mouse or by setCurrent.
// The action is null before setProjectActions, and nothing is then sent. The index can be invalid
// when no card is current any more.
void FOLCorkboard::itemActivated(const QModelIndex &index)
{
    if (m_openInOtherEditor && m_openInOtherEditor->isChecked())
        emit showInOtherView(mapToProject(index));
}

// Sent whatever the state of the footer's action, because a double click on the decoration is an
// explicit request.
void FOLCorkboard::proxyDecorationClicked(const QModelIndex &index)
{
    emit showInCurrentView(mapToProject(index));
}

// Expects an index of the view's model, so callers map project indexes first; the invalid result
// of a failed mapping is no card.
bool FOLCorkboard::isCardIndex(const QModelIndex &index)
{
    return index.isValid() && !index.parent().isValid();
}

bool FOLCorkboard::expand(const QModelIndex &)
{
    return false;
}

// False means that this corkboard did not take the request: it lacks the focus or does not show
// the item. True means that editing was asked for, not that an editor opened.
bool FOLCorkboard::rename(const QModelIndex &index)
{
    const QModelIndex card = mapFromProject(index);
    if (!m_view->hasFocus() || !isCardIndex(card))
        return false;
    // A renamed card (a new one among them) opens its title, whatever a key
    // or a click on the board asked of the delegate before without opening
    // an editor.
    m_delegate->setEditTitle(true);
    m_delegate->setEditSynopsis(false);
    // Comes after both flags, because the view asks the delegate for the editor during this call.
    m_view->edit(card);
    return true;
}

// When this moves the current card, currentChanged runs itemActivated, so the other view may
// follow.
bool FOLCorkboard::setCurrent(const QModelIndex &index)
{
    const QModelIndex card = mapFromProject(index);
    if (!m_view->hasFocus() || !isCardIndex(card))
        return false;
    // Whatever keys the writer still holds from a shortcut.
    m_view->selectionModel()->setCurrentIndex(card, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    return true;
}

// Replaces the whole selection in one step. Items not shown here are skipped, so an empty list, or
// one with no shown item, clears the selection and still returns true. The current card does not
// move, and itemActivated does not run.
bool FOLCorkboard::setSelection(const QModelIndexList &indexes)
{
    if (!m_view->hasFocus() || !m_view->selectionModel())
        return false;
    QItemSelection selection;
    for (const QModelIndex &index : indexes) {
        const QModelIndex shown = mapFromProject(index);
        if (shown.isValid())
            selection.select(shown, shown);
    }
    m_view->selectionModel()->select(selection,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}
