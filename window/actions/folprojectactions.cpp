/*
 * Remembers the label, status and target type to show as chosen; the setters only store and emit
 * nothing, so updating them starts no change.
 */
#include "folprojectactions.h"

#include "folprojectmodel.h"

FOLProjectActions::FOLProjectActions(FOLProjectModel *model) : QObject(model), m_model(model) {}

FOLProjectActions::~FOLProjectActions() = default;

void FOLProjectActions::setCurrentLabel(int ID)
{
    m_currentLabel = ID;
}

void FOLProjectActions::setCurrentStatus(int ID)
{
    m_currentStatus = ID;
}

void FOLProjectActions::setCurrentTargetType(int index)
{
    m_currentTargetType = index;
}
