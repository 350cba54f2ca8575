/*
 * Keeps one number current, the widest width the panes' text may take, and announces it only when
 * it changes. The editor's own resize, a direct child's resize seen through the event filter, and
 * the full-screen window's width signal all lead to the same recalculation.
 */
#include "foleditor.h"

#include "folfullscreen.h"

#include <QEvent>

FOLEditor::FOLEditor(QWidget *parent) : MiniSplitter(parent)
{
    setObjectName(QStringLiteral("splitEditor"));
    setFrameStyle(0);
}

FOLEditor::~FOLEditor() = default;

void FOLEditor::setFullScreen(FOLFullScreen *fullScreen)
{
    if (m_fullScreen)
        disconnect(m_fullScreen, nullptr, this, nullptr);
    m_fullScreen = fullScreen;
    if (fullScreen) {
        connect(fullScreen, &FOLFullScreen::editWidthChanged, this, &FOLEditor::updateWidestViewSize);
        if (fullScreen->isVisible())
            updateWidestViewSize();
    }
}

int FOLEditor::fullScreenWidth() const
{
    return m_fullScreen && m_fullScreen->isVisible() ? m_fullScreen->editWidth() : -1;
}

void FOLEditor::updateWidestViewSize()
{
    int width = fullScreenWidth();
    // Nothing from full screen, so the panes decide: side by side at 400 and 700, the loop starts
    // from -1 and ends at 700.
    if (width < 0) {
        if (orientation() == Qt::Vertical) {
            width = this->width();
        } else {
            for (int size : sizes())
                width = qMax(width, size);
        }
    }
    if (width == m_widestViewSize)
        return;
    m_widestViewSize = width;
    emit widestViewSizeChanged(width);
}

void FOLEditor::resizeEvent(QResizeEvent *event)
{
    MiniSplitter::resizeEvent(event);
    updateWidestViewSize();
}

bool FOLEditor::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::Resize && object->parent() == this)
        updateWidestViewSize();
    return MiniSplitter::eventFilter(object, event);
}
