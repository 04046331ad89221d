/*
 * Turns the update flags into bracket options and sets the order of the locks around a preset
 * read. Members are destroyed in reverse order, so the audio mutex taken last is released before
 * the update bracket ends.
 */
#include "plugin/presets/PresetReadBracket.h"

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"

namespace {

constexpr std::int32_t kKeepAudioRunning = 1;
constexpr std::int32_t kKeepSoundProcess = 2;
constexpr std::int32_t kOnlyRelink = 4;

UpdateBracketOptions ReadBracketOptions(std::int32_t flags) {
    UpdateBracketOptions options;
    options.full = true;
    // A set flag switches its step off: flags 3 keep audio and voices going but still recompile.
    options.stopAudio = (flags & kKeepAudioRunning) == 0;
    options.resetVoices = (flags & kKeepSoundProcess) == 0;
    options.redraw = true;
    options.recompile = (flags & kOnlyRelink) == 0;
    return options;
}

}  // namespace

PresetReadBracket::PresetReadBracket(CSynth* synth, std::int32_t flags)
    : m_synth(synth), m_update(synth, ReadBracketOptions(flags)), m_audio(&AudioMutex, synth != nullptr) {}

bool PresetReadBracket::SelectProgram(CConnectorOut* programs, std::int32_t program) {
    if (!m_synth) return false;
    // The program is selected without the mutex held; it is taken again just for the suspension
    // flag.
    m_audio.Unlock();
    if (programs) programs->L2R_SetCurrentProg(static_cast<TriggerId>(program), 1);
    CSingleLock audio(&AudioMutex, true);
    AsEngine(m_synth)->SetRecompileSuspended(false);
    return true;
}
