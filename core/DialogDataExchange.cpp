/*
 * Copies a check box's state to or from a bool, in the exchange's direction.
 */
#include "core/DialogDataExchange.h"

void DDX_CheckBool(CDataExchange* exchange, int& checkState, bool& value) {
    if (exchange->m_bSaveAndValidate) value = checkState == 1;
    else checkState = value ? 1 : 0;
}
