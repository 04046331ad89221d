#pragma once
// The bracket of the preset components that read programs in (from a text table or a file): with
// an engine, an update bracket as the update flags say, with the audio mutex held while the
// presets are read. Every way out of the scope unlocks the mutex and ends the bracket.
#include <cstdint>

#include "core/ScopeGuards.h"
#include "platform/win32/Sync.h"

class CConnectorOut;
class CSynth;

class PresetReadBracket {
public:
    // The update flags: bit 0 keeps audio running, bit 1 the sound process, bit 2 only re-links.
    PresetReadBracket(CSynth* synth, std::int32_t flags);
    PresetReadBracket(const PresetReadBracket&) = delete;
    PresetReadBracket& operator=(const PresetReadBracket&) = delete;

    // After reading: unlocks the audio mutex, selects the program on the program output and
    // clears the engine's recompile suspension under the mutex. False without an engine, where
    // nothing is selected and the caller sends no output; the bracket ends with the scope, after
    // the caller's outputs.
    bool SelectProgram(CConnectorOut* programs, std::int32_t program);

private:
    CSynth* m_synth;
    UpdateBracketScope m_update;
    CSingleLock m_audio;
};
