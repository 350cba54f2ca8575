#include "folinspectorcomponent.h"

#include "folprojectmodel.h"

#include <QAbstractProxyModel>

FOLInspectorComponent::FOLInspectorComponent(QWidget *parent) : QWidget(parent) {}

void FOLInspectorComponent::setIndex(const QModelIndex &index)
{
    QModelIndex source = index;
    // Views show the project through proxy models, possibly stacked.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    m_index = source;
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
