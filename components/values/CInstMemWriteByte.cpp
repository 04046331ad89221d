/*
 * On a trigger at the write input, pulls the Mem, position and value and overwrites one byte in
 * the Mem's own buffer.
 */
#include "components/values/CInstMemWriteByte.h"

#include "components/values/ConnectorValues.h"

void CInstMemWriteByte::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kWrite) return;
    const MemData* mem = PullMem(InputAt(kMem), NextTriggerId());
    const std::int32_t position = PullInt(InputAt(kPosition), NextTriggerId());
    const std::int32_t value = PullInt(InputAt(kValue), NextTriggerId());
    if (!mem || position < 0 || position >= mem->byteLength) return;
    // 300 stores 44 and -1 stores 255.
    reinterpret_cast<unsigned char*>(mem->data)[position] = static_cast<unsigned char>(value & 0xFF);
}
