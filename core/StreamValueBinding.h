#pragma once
// A value output's slot in compiled stream data: four float lanes at the mono offset of its
// process's data area and, inside a poly section, at the poly offset of every voice's area.
#include <cstdint>

#include "core/IRemoveListener.h"

class CMonoSoundProcess;
class IPolySectionOwner;

// What a value output asks of the sound process its slot lies in.
class IBoundValueProcess {
public:
    virtual void WriteValueLanes(std::int32_t offset, float value) = 0;
    virtual void RemoveRemoveListener(IRemoveListener<CMonoSoundProcess>* listener) = 0;

protected:
    ~IBoundValueProcess() = default;
};

struct StreamValueBinding {
    std::int32_t passId = -1;  // last R2L_InitData or R2L_InitSound handled
    std::int32_t monoOffset = 0;
    float value = 0.0f;
    std::int32_t polyOffset = 0;  // 0: not part of a poly section
    // The same process twice: as the listeners know it, and as the output writes into it.
    CMonoSoundProcess* process = nullptr;
    IBoundValueProcess* processCalls = nullptr;
    IPolySectionOwner* polyOwner = nullptr;
};
