// The engine's audio side: host blocks, the sample rate and the calls
// that stream code builds and audio blocks make on the registered end points.
#include <cstring>

#include "core/CConnectorBase.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/ComponentCatalogue.h"
#include "core/HostAudioStreams.h"
#include "core/IAudioOutputSection.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListeners.h"
#include "platform/win32/AudioThread.h"

namespace {

void ZeroHostRange(float** outputs, int channels, std::int32_t offset, std::int32_t frames) {
    if (!outputs || frames <= 0) return;
    for (int c = 0; c < channels; ++c)
        if (outputs[c]) std::memset(outputs[c] + offset, 0, static_cast<std::size_t>(frames) * sizeof(float));
}

}  // namespace

// --- Host blocks

void CSynth::RenderBlock(float** inputs, float** outputs, std::int32_t offset, std::int32_t frames, bool replace) {
    AudioThreadScope audioThread;
    // Held for the whole block: the host streams, the buffered inputs and the stream end points
    // change only under it, and whatever leaves them may be freed as soon as it is free.
    CSingleLock audio(&AudioMutex, true);
    IHostAudioOutput* output = m_hostAudio->GetVstOutputStream();
    if (!output) {
        // A replacing host would otherwise play whatever its buffers held.
        if (replace) ZeroHostRange(outputs, m_hostAudio->GetVstOutputBufferCount(), offset, frames);
        return;
    }
    const int channels = m_hostAudio->GetVstOutputChannelCount();
    if (m_audioStopCounter.load() > 0) {
        ZeroHostRange(outputs, channels, offset, frames);
        return;
    }
    if (IHostAudioInput* input = m_hostAudio->GetVstInputStream()) input->ReceiveInput(inputs, offset, frames);
    IAudioOutputSection* processing = output->GetOutputProcessing();

    m_listeners->TickBufferedInputs(frames);
    const bool codeReady = processing && processing->IsCodeReady();
    if (codeReady) {
        m_eventQueue->SetAudioRunning(true);
        m_eventQueue->DispatchHostBlock(outputs, offset, frames, replace);
    }
    for (IStreamEndPoint* endPoint : m_listeners->GetStreamEndPoints()) endPoint->OnBlockEnd(frames);
    if (m_audioStopCounter.load() > 0 || !codeReady) ZeroHostRange(outputs, channels, offset, frames);
}

void CSynth::RenderHostOutput(float** outputs, std::int32_t start, std::int32_t frames, bool replace) {
    AssertHeld(AudioMutex);
    IHostAudioOutput* output = m_hostAudio->GetVstOutputStream();
    if (!output) return;
    IAudioOutputSection* processing = output->GetOutputProcessing();
    if (!processing) return;
    output->SetHostBuffers(outputs, replace);
    processing->ProcessSamples(start, frames, m_hostAudio->GetVstOutputChannelCount(), replace);
}

void CSynth::RetireFinishedVoices() {
    AssertHeld(AudioMutex);
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->RetireFinishedVoices();
}

bool CSynth::IsAudioActive() const {
    if (m_audioDevices->GetRunningOutput()) return true;
    // A host or the stand-alone program's own driver runs the audio.
    return IsExportedRunMode();
}

// --- The sample counter

std::uint32_t CSynth::GetSampleCounter() {
    IAudioOutputSection* output = GetActiveOutputProcessing();
    return output ? output->GetSampleCounter() : 0;
}
