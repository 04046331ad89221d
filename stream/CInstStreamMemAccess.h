#pragma once
// The base of the primitives whose code reaches sample memory of a value-side producer through
// the variable "mem" of their text (a Mem or MemArray reference bound to input 0). The variable
// copies the producer's address and sizes into every data area that runs the code; a refresh
// rewrites them. A refresh holds the audio mutex, so running code never pairs a new address with
// old sizes, and since a producer stores its new value, sends it and only then frees the old
// memory, code never runs over freed memory.
#include <string>

#include "stream/CInstStreamBase.h"

class CInstStreamMemAccess : public CInstStreamBase {
public:
    CInstStreamMemAccess(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, const char* key,
                         const std::string& text);

protected:
    // Rewrites "mem" in every sound process and voice that runs the unit, from input 0 pulled
    // with the id. Nothing without an engine or a unit.
    void RefreshMem(TriggerId id);
};
