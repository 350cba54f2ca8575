/*
 * Both constructors run the same set-up, and QSplitter calls createHandle() as it gains panes,
 * which is how its dividers come to be MiniSplitterHandle objects.
 */
#include "minisplitter.h"

#include "minisplitterhandle.h"

#include <QVariant>

MiniSplitter::MiniSplitter(QWidget *parent) : QSplitter(parent)
{
    setUp();
}

MiniSplitter::MiniSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setUp();
}

void MiniSplitter::setUp()
{
    setProperty("minisplitter", true);
    setHandleWidth(1);
    setChildrenCollapsible(false);
}

QSplitterHandle *MiniSplitter::createHandle()
{
    return new MiniSplitterHandle(orientation(), this);
}
