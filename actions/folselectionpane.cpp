/*
 * Gives the abstract pane interface its one out-of-line definition, the virtual destructor.
 */
#include "folselectionpane.h"

FOLSelectionPane::~FOLSelectionPane() = default;
