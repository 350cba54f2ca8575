/*
 * Ties the action set's lifetime to its project model, the parent.
 */
#include "folformatactions.h"

#include "folprojectmodel.h"

FOLFormatActions::FOLFormatActions(FOLProjectModel *model) : QObject(model), m_model(model) {}

FOLFormatActions::~FOLFormatActions() = default;
