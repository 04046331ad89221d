// The engine's all-sound-off reset, run for controller 120 from the host or a device.
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"

bool CSynth::AllSoundOff() {
    if (m_runtime->m_allSoundOffLatch) return false;
    {
        CSingleLock audio(&AudioMutex, true);
        // The play-state components and the re-initialised stream data join with the audio engine.
        ClearAllVoices();
    }
    m_runtime->m_allSoundOffLatch = true;
    return true;
}

void CSynth::RearmAllSoundOff() { m_runtime->m_allSoundOffLatch = false; }
