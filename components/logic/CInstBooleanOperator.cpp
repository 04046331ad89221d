/*
 * Answers a boolean pull by running the subclass's Evaluate, whatever the output index.
 */
#include "components/logic/CInstBooleanOperator.h"

bool CInstBooleanOperator::R2L_GetBoolean(TriggerId id, WORD) { return Evaluate(id); }

