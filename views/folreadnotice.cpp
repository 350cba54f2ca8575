/*
 * Keeps a word-wrapped label as high as its text needs: a new text, a new width and being shown
 * each lead to fitHeight, which measures only while the label is visible.
 */
#include "folreadnotice.h"

FOLReadNotice::FOLReadNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("readInPartNotice"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // The file's name can be copied from it.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::StyledPanel);
    setMargin(6);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    hide();
}

void FOLReadNotice::setNotice(const QString &text, const QString &toolTip)
{
    setText(text);
    setToolTip(text.isEmpty() ? QString() : toolTip);
    setVisible(!text.isEmpty());
    fitHeight();
}

void FOLReadNotice::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitHeight();
}

void FOLReadNotice::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    fitHeight();
}

void FOLReadNotice::fitHeight()
{
    if (!isVisible())
        return;
    // heightForWidth can give -1 for no answer, which is ignored. An unchanged height is not set
    // again, so resizeEvent does not keep asking for a new layout.
    const int needed = text().isEmpty() ? 0 : heightForWidth(width());
    if (needed >= 0 && needed != minimumHeight())
        setMinimumHeight(needed);
}
