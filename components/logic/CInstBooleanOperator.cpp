#include "components/logic/CInstBooleanOperator.h"

#include "core/CConnectorIn.h"

bool CInstBooleanOperator::R2L_GetBoolean(TriggerId id, WORD) { return Evaluate(id); }

bool CInstBooleanOperator::PullBoolean(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector && connector->R2L_GetBoolean(id);
}
