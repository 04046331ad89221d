#pragma once
// A value output's slot in compiled stream data: four float lanes at the mono offset of its
// process's data area and, inside a poly section, at the poly offset of every voice's area.
#include <cstdint>

class CMonoSoundProcess;
class IPolySectionOwner;

struct StreamValueBinding {
    std::int32_t passId = -1;  // last R2L_InitData or R2L_InitSound handled
    std::int32_t monoOffset = 0;
    float value = 0.0f;
    std::int32_t polyOffset = 0;  // 0: not part of a poly section
    CMonoSoundProcess* process = nullptr;
    IPolySectionOwner* polyOwner = nullptr;
};
