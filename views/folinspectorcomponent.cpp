#include "folinspectorcomponent.h"

#include "folprojectmodel.h"
#include "folprojectproxymodel.h"

#include <QAbstractProxyModel>
#include <QLabel>

FOLInspectorComponent::FOLInspectorComponent(QWidget *parent) : QWidget(parent) {}

void FOLInspectorComponent::setIndex(const QModelIndex &index)
{
    m_index = projectIndex(index);
}

QModelIndex FOLInspectorComponent::projectIndex(const QModelIndex &index)
{
    QModelIndex source = index;
    for (;;) {
        if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
            source = proxy->mapToSource(source);
        else if (const auto *view = qobject_cast<const FOLProjectProxyModel *>(source.model()))
            source = view->mapToSource(source);
        else
            return source;
    }
}

void FOLInspectorComponent::setModel(FOLProjectModel *model)
{
    m_model = model;
}

FOLProjectModel *FOLInspectorComponent::model() const
{
    return m_model;
}

void FOLInspectorComponent::refresh() {}

void FOLInspectorComponent::aboutToClose() {}

QLabel *FOLInspectorComponent::makeReadInPartMark(QWidget *parent)
{
    auto *mark = new QLabel(parent);
    mark->setObjectName(QStringLiteral("readInPartNotice"));
    mark->setWordWrap(true);
    mark->setTextFormat(Qt::PlainText);
    mark->setFrameShape(QFrame::StyledPanel);
    mark->setMargin(4);
    mark->setAutoFillBackground(true);
    mark->setBackgroundRole(QPalette::ToolTipBase);
    mark->setForegroundRole(QPalette::ToolTipText);
    mark->hide();
    return mark;
}

void FOLInspectorComponent::showReadInPart(QLabel *mark, const QString &brief, const QString &full)
{
    mark->setText(brief);
    mark->setToolTip(brief.isEmpty() ? QString() : full);
    mark->setVisible(!brief.isEmpty());
}
