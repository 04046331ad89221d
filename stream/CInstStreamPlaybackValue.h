#pragma once
// The base of the transport primitives that read the process-wide playback values (tempo, PPQ
// position, bar start, time signature, playing mask): no inputs; the text loads each value from
// its bound address every sample and copies it into the four lanes of an output, so a value the
// runner changes inside a block shows sample by sample.
#include <cstdint>
#include <initializer_list>

#include "stream/CInstStreamBase.h"

class CInstStreamPlaybackValue : public CInstStreamBase {
public:
    // One value's float copy into out0.
    static const char kFloatText[];
    // One value's double copy into a double out0.
    static const char kDoubleText[];

protected:
    struct Binding {
        const char* name;
        const void* address;
    };
    // The text is assembled once per key (the class name); every binding's address goes to its
    // `__const` name.
    CInstStreamPlaybackValue(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, const char* key,
                             const char* text, std::initializer_list<Binding> bindings);
};
