/*
 * Keeps the model and the shown index for the inspector's panes, with refresh and aboutToClose as
 * empty hooks for panes that have nothing to do there.
 */
#include "folinspectorcomponent.h"

#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folreadnotice.h"

#include <QAbstractProxyModel>

FOLInspectorComponent::FOLInspectorComponent(QWidget *parent) : QWidget(parent) {}

void FOLInspectorComponent::setIndex(const QModelIndex &index)
{
    m_index = projectIndex(index);
}

QModelIndex FOLInspectorComponent::projectIndex(const QModelIndex &index)
{
    QModelIndex source = index;
    // Peels off one proxy per turn, so a sort proxy over a FOLProjectProxyModel takes two turns.
    // An invalid index has no model, fails both casts and comes back unchanged.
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

FOLReadNotice *FOLInspectorComponent::makeReadInPartMark(QWidget *parent)
{
    return new FOLReadNotice(parent);
}

void FOLInspectorComponent::showReadInPart(FOLReadNotice *mark, const QString &brief, const QString &full)
{
    mark->setNotice(brief, full);
}
