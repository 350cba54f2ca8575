// The project actions a selection serves: their connections, and their
// enabled states and texts for what is selected.
#include "folselection.h"

#include "folprojectactions.h"
#include "folprojectmodel.h"

FOLProjectActions *FOLSelection::projectActions() const
{
    return m_projectActions;
}

void FOLSelection::setProjectActions(FOLProjectActions *actions)
{
    if (m_projectActions == actions)
        return;
    // The old set must be unlinked while the member still points at it, because
    // setActionConnections reads its sender from there.
    if (m_projectActions)
        setActionConnections(false);
    m_projectActions = actions;
    if (!m_projectActions)
        return;
    setActionConnections(true);
    updateActions();
}

void FOLSelection::setActionConnections(bool connect)
{
    FOLProjectActions *actions = m_projectActions;
    // One list of links serves both directions, so what is connected is also what gets
    // disconnected. The unique connection keeps a repeated call from running a slot twice.
    const auto link = [this, connect](auto *sender, auto signal, auto slot) {
        if (connect)
            QObject::connect(sender, signal, this, slot, Qt::UniqueConnection);
        else
            QObject::disconnect(sender, signal, this, slot);
    };
    link(actions, &FOLProjectActions::labelSelected, &FOLSelection::setLabelIdentity);
    link(actions, &FOLProjectActions::statusSelected, &FOLSelection::setStatusIdentity);
    link(actions, &FOLProjectActions::templateDocumentSelected, &FOLSelection::createNewFromTemplate);
    link(actions, &FOLProjectActions::targetTypeSelected, &FOLSelection::setTargetType);

    // The model's row signals come and go with the action set, since updateActions has nothing to
    // update without one.
    link(m_model, &QAbstractItemModel::rowsRemoved, &FOLSelection::updateActions);
    link(m_model, &QAbstractItemModel::rowsInserted, &FOLSelection::updateActions);
}

void FOLSelection::updateActions()
{
    FOLProjectActions *actions = m_projectActions;
    if (!actions)
        return;
    const QModelIndex current = currentIndex();
    // These setters emit no signal, so showing the common label and status does not come back as a
    // choice to apply to the selection.
    actions->setCurrentLabel(m_commonLabelID);
    actions->setCurrentStatus(m_commonStatusID);
    // With nothing current the target type falls back to 0, words.
    actions->setCurrentTargetType(current.isValid() ? int(m_model->targetType(current)) : 0);
}
