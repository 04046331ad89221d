// The engine's all-sound-off reset, run for controller 120 from the host or a device.
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/IAudioOutputSection.h"

bool CSynth::AllSoundOff() {
    // Once the reset has run, further calls return false until RearmAllSoundOff clears the latch.
    if (m_runtime->m_allSoundOffLatch) return false;
    {
        // Held from the all-sound-off calls to the end of the init code, so RenderBlock, which
        // takes the same mutex, cannot run in between.
        CSingleLock audio(&AudioMutex, true);
        m_runtime->FireAllSoundOff();
        ClearAllVoices();
        if (IAudioOutputSection* output = GetActiveOutputProcessing()) {
            const TriggerId passId = ++m_triggerCounter;
            output->InitData(passId);
            output->RunInitCode();
        }
    }
    m_runtime->m_allSoundOffLatch = true;
    return true;
}

void CSynth::RearmAllSoundOff() { m_runtime->m_allSoundOffLatch = false; }
