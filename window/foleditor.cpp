#include "foleditor.h"

// The full-screen window is built in a file of its own.
#if __has_include("folfullscreen.h")
#include "folfullscreen.h"
#define FOL_HAS_FULL_SCREEN 1
#endif

#include <QEvent>

FOLEditor::FOLEditor(QWidget *parent) : MiniSplitter(parent)
{
    setObjectName(QStringLiteral("splitEditor"));
    setFrameStyle(0);
}

FOLEditor::~FOLEditor() = default;

void FOLEditor::setFullScreen(FOLFullScreen *fullScreen)
{
#ifdef FOL_HAS_FULL_SCREEN
    if (m_fullScreen)
        disconnect(m_fullScreen, nullptr, this, nullptr);
    m_fullScreen = fullScreen;
    if (fullScreen) {
        connect(fullScreen, &FOLFullScreen::editWidthChanged, this, &FOLEditor::updateWidestViewSize);
        if (fullScreen->isVisible())
            updateWidestViewSize();
    }
#else
    Q_UNUSED(fullScreen)
#endif
}

int FOLEditor::fullScreenWidth() const
{
#ifdef FOL_HAS_FULL_SCREEN
    if (m_fullScreen && m_fullScreen->isVisible())
        return static_cast<FOLFullScreen *>(m_fullScreen.data())->editWidth();
#endif
    return -1;
}

void FOLEditor::updateWidestViewSize()
{
    int width = fullScreenWidth();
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
