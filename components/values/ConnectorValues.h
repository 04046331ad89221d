#pragma once
// Pulls through an input that may be missing (the neutral value then) and a send on an output that
// may be missing, for the Mem components, which read several kinds of input.
#include <cstdint>

#include "asm/MemData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

inline float PullFloat(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetFloat(id) : 0.0f; }
inline std::int32_t PullInt(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetInt(id) : 0; }
inline bool PullBoolean(CConnectorIn* input, TriggerId id) { return input && input->R2L_GetBoolean(id); }
// Null when unlinked.
inline MemData* PullMem(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetMem(id) : nullptr; }
inline MemArray* PullMemArray(CConnectorIn* input, TriggerId id) {
    return input ? input->R2L_GetMemArray(id) : nullptr;
}
inline void SendOn(CConnectorOut* output, TriggerId id) {
    if (output) output->Send(id);
}
