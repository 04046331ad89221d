#pragma once
// One voice a voice allocator has started and not yet seen end.
#include <cstdint>

#include "platform/win32/Types.h"

struct MidiVoiceRecord {
    std::int32_t voice = 0;
    BYTE note = 0;        // the note it plays now
    float velocity = 0;   // as the allocator's rules keep it
    float spare = 0;      // not read
    std::int32_t layer = 0;
    std::uint8_t active = 1;  // not read
};
