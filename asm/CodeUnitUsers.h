#pragma once
// What a compiled code unit needs of the sound processes and voice lists that run its code.
// The stream side (CMonoSoundProcess, CPolySoundProcessList) implements these; registration is
// mutual and each side removes itself from the other.
#include <cstdint>

#include "asm/CVar.h"

class CompiledCodeUnit;

class CodeUnitSoundProcess {
public:
    virtual ~CodeUnitSoundProcess() = default;
    // True when the unit was not registered yet.
    virtual bool AddCodeUnit(CompiledCodeUnit* unit) = 0;
    virtual void RemoveCodeUnit(CompiledCodeUnit* unit) = 0;
    // The data area the unit's code runs on.
    virtual std::uint8_t* GetDataArea() = 0;
};

class CodeUnitVoiceList {
public:
    virtual ~CodeUnitVoiceList() = default;
    virtual void RemoveCodeUnit(CompiledCodeUnit* unit) = 0;
    // Writes the variable's data into the data area of every voice.
    virtual void RefreshVariable(TriggerId id, CVar* variable) = 0;
};
