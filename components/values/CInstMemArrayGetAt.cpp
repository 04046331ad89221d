/*
 * Passes triggers straight on and keeps no state; a pull reads both inputs with the caller's id,
 * and an index outside the array gives null.
 */
#include "components/values/CInstMemArrayGetAt.h"

#include "components/values/ConnectorValues.h"

void CInstMemArrayGetAt::L2R_TriggerId(TriggerId id, WORD) { SendOn(OutputAt(0), id); }

MemData* CInstMemArrayGetAt::R2L_GetMem(TriggerId id, WORD) {
    const MemArray* array = PullMemArray(InputAt(kArray), id);
    const std::int32_t at = PullInt(InputAt(kIndex), id);
    return array && at >= 0 && static_cast<std::size_t>(at) < array->size() ? (*array)[static_cast<std::size_t>(at)]
                                                                           : nullptr;
}
