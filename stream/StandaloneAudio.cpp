/*
 * Runs an engine's audio through an ASIO driver or a DirectSound stream, with the process-wide
 * AudioState telling which of them is running. A start clears old crash data, rebuilds the stream
 * code if audio was stopped, stops a running device and opens the new one under the audio mutex.
 * Blocks then arrive through ProcessAsioBlock, or through ReceiveDirectSoundInput and
 * ProcessDirectSoundBlock; the timed event queue dispatches them to the output, whose result is
 * copied to the device. A stopped engine or code that is not ready gives silence. A rendered block
 * ends with a notice to the stream end points and a CPU load measurement.
 */
#include "stream/StandaloneAudio.h"

#include <cstring>

#include "asm/CodeFaultRecord.h"
#include "core/CCpuLoadMeter.h"
#include "core/CTimedEventQueue.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthCrashReport.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
#include "stream/AsioDriverLayer.h"
#include "stream/AudioDeviceSuspension.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/DirectSoundStream.h"

namespace {

// AudioState is shared by the whole process, and ReleaseDirectSoundForSynth tests it with the
// plain numbers 1 and 0, so these values cannot change alone.
constexpr std::int32_t kAudioStopped = 0;
constexpr std::int32_t kDirectSoundRunning = 1;
constexpr std::int32_t kAsioRunning = 2;


void ZeroChannels(float** buffers, std::int32_t channels, std::int32_t frames) {
    if (!buffers || frames <= 0) return;
    // A missing channel buffer is skipped and the other channels are still zeroed.
    for (std::int32_t c = 0; c < channels; ++c)
        if (buffers[c]) std::memset(buffers[c], 0, static_cast<std::size_t>(frames) * sizeof(float));
}

void ZeroStereo(std::int16_t* samples, std::int32_t frames) {
    if (samples && frames > 0) std::memset(samples, 0, static_cast<std::size_t>(frames) * 2 * sizeof(std::int16_t));
}

double Seconds(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Gives 0 when the counter reports no frequency, which avoids the division.
    return frequency.QuadPart ? static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart : 0.0;
}

}  // namespace

// The cast requires the engine's device object to be a StandaloneAudio, as
// MakeStreamStandaloneAudio creates it.
StandaloneAudio& StandaloneAudioOf(IComponentEngine& synth) { return static_cast<StandaloneAudio&>(synth.AudioDevices()); }

std::unique_ptr<IStandaloneAudio> MakeStreamStandaloneAudio(IComponentEngine& synth) {
    return std::make_unique<StandaloneAudio>(synth);
}

// --- Registration and queries

void StandaloneAudio::SetAsioOutputSelector(CInstStreamAsioOut* selector) {
    m_asioOutput = selector;
    PublishCrashReportSelectors();
}

void StandaloneAudio::SetDirectSoundOutputSelector(CInstStreamDirectSoundOut* selector) {
    m_directSoundOutput = selector;
    PublishCrashReportSelectors();
}

void StandaloneAudio::PublishCrashReportSelectors() {
    m_synth.CrashReport().SetCrashReportSelectors(m_directSoundOutput, m_asioOutput);
}

int StandaloneAudio::GetAsioInputSelectedIndex() const { return m_asioInput ? m_asioInput->GetSelectedIndex() : -1; }
int StandaloneAudio::GetAsioOutputSelectedIndex() const { return m_asioOutput ? m_asioOutput->GetSelectedIndex() : -1; }

bool StandaloneAudio::HasAsioDevice() const {
    // A registered output decides alone: with output index -1 and input index 2 the answer is
    // false, while GetAsioDeviceIndex falls back to 2.
    if (m_asioOutput) return m_asioOutput->GetSelectedIndex() >= 0;
    return m_asioInput && m_asioInput->GetSelectedIndex() >= 0;
}

bool StandaloneAudio::HasDirectSoundDevice() const {
    if (m_directSoundOutput) return m_directSoundOutput->GetSelectedIndex() >= 0;
    return m_directSoundInput && m_directSoundInput->GetSelectedIndex() >= 0;
}

int StandaloneAudio::GetAsioDeviceIndex() const {
    const int output = GetAsioOutputSelectedIndex();
    return output != -1 ? output : GetAsioInputSelectedIndex();
}

int StandaloneAudio::GetDirectSoundInputDeviceIndex() const {
    return m_directSoundInput ? m_directSoundInput->GetSelectedIndex() : -1;
}

int StandaloneAudio::GetDirectSoundOutputDeviceIndex() const {
    return m_directSoundOutput ? m_directSoundOutput->GetSelectedIndex() : -1;
}

std::int32_t GetAsioBufferGranularity() { return AudioState == kAsioRunning ? GetAsioDriverGranularity() : 0; }
std::int32_t GetAsioMaxBufferSize() { return AudioState == kAsioRunning ? GetAsioDriverMaxBufferSize() : 0; }
std::int32_t GetAsioMinBufferSize() { return AudioState == kAsioRunning ? GetAsioDriverMinBufferSize() : 0; }
std::int32_t GetAsioPreferredBufferSize() {
    return AudioState == kAsioRunning ? GetAsioDriverPreferredBufferSize() : 0;
}

// --- What the engine core asks

CInst* StandaloneAudio::GetRunningOutput() {
    // ASIO counts only with a selected device, DirectSound also without one;
    // GetRunningOutputSection has to make the same choice.
    if (AudioState == kAsioRunning && m_asioOutput && m_asioOutput->GetSelectedIndex() >= 0) return m_asioOutput;
    if (AudioState == kDirectSoundRunning && m_directSoundOutput) return m_directSoundOutput;
    return nullptr;
}

IAudioOutputSection* StandaloneAudio::GetRunningOutputSection() {
    if (AudioState == kAsioRunning && m_asioOutput && m_asioOutput->GetSelectedIndex() >= 0) return m_asioOutput;
    if (AudioState == kDirectSoundRunning && m_directSoundOutput) return m_directSoundOutput;
    return nullptr;
}

void StandaloneAudio::Suspend() {
    SuspendDirectSound();
    SuspendAsio();
}

void StandaloneAudio::Resume() {
    ResumeDirectSound();
    ResumeAsio();
}

// The :: picks the driver layer's function; without it the method would call itself.
bool StandaloneAudio::SetAsioSampleRate(std::int32_t rate) { return ::SetAsioSampleRate(rate); }

float StandaloneAudio::GetRunningDeviceSampleRate() {
    if (AudioState == kAsioRunning) return GetAsioSampleRate();
    if (AudioState == kDirectSoundRunning) return static_cast<float>(GetDirectSoundSampleRate());
    return 0.0f;
}

void StandaloneAudio::ReleaseEngine() {
    ReleaseAsioForSynth(&m_synth);
    ReleaseDirectSoundForSynth(&m_synth);
}

// --- Start and stop

void StandaloneAudio::StartAsio(bool fromInput) {
    if (IsPluginRunMode() || (!m_asioInput && !m_asioOutput)) return;
    // DeviceOutputListing shows a crash text in place of the code, so an old one has to go before
    // a new start.
    ClearCodeFault();
    m_synth.CrashReport().ClearCrashText();
    if (AudioState == kAudioStopped) m_synth.RebuildStreamCode();
    // True matters here: with false, StopDirectSound would itself start DirectSound again, and the
    // test for the stopped state below could fail.
    if (AudioState == kDirectSoundRunning) StopDirectSound(true);
    if (AudioState == kAsioRunning) StopAsio(false);
    // Taken after the stops, since StopAsio locks the state mutex before this one.
    CSingleLock audio(&AudioMutex, true);
    if (AudioState == kAudioStopped) {
        CInstOptionSelector* source = nullptr;
        // A start from the input uses the input's driver when an input is registered; other starts
        // use the output's.
        if (fromInput && m_asioInput) source = m_asioInput;
        else source = m_asioOutput;
        if (!source) return;
        const int driver = source->GetSelectedIndex();
        if (driver >= 0) {
            // These are set before the driver starts, and ProcessAsioBlock waits for the mutex
            // held here, so the first block finds both the output and the running state.
            ActiveAsioInput = m_asioInput;
            AsioOwnerEngine = &m_synth;
            ActiveAsioOutput = m_asioOutput;
            OpenAsioDriver(driver, nullptr);
            StartAsioDriver();
            AudioState = kAsioRunning;
            if (fromInput) {
                // One driver serves both directions, so the other selector is moved to it.
                if (m_asioOutput) m_asioOutput->SelectDevice(driver);
            } else if (m_asioInput) {
                m_asioInput->SelectDevice(driver);
            }
            m_synth.Listeners().NotifyAudioStateChanged();
        }
    }
    // Timed events are dispatched along with the output's blocks; with only an input, the queue is
    // not told that audio runs.
    if (AudioState == kAsioRunning && m_asioOutput) m_synth.GetTimedEventQueue().SetAudioRunning(true);
}

void StandaloneAudio::StopAsio(bool tellSelectors) {
    if (IsPluginRunMode() || AudioState != kAsioRunning) return;
    // The state mutex comes first, then the audio mutex; code that took them the other way round
    // could deadlock with this.
    CSingleLock state(&m_synth.StateMutex(), true);
    CSingleLock audio(&AudioMutex, true);
    // With no active output ProcessAsioBlock writes silence, so nothing is rendered while the
    // driver closes.
    ActiveAsioInput = nullptr;
    ActiveAsioOutput = nullptr;
    CloseAsioDriver();
    AudioState = kAudioStopped;
    if (tellSelectors) {
        if (m_asioInput) m_asioInput->ClearSelection();
        if (m_asioOutput) m_asioOutput->ClearSelection();
    }
    m_synth.Listeners().NotifyAudioStateChanged();
    m_synth.GetTimedEventQueue().SetAudioRunning(false);
}

void StandaloneAudio::StartDirectSound() {
    if (IsPluginRunMode() || (!m_directSoundInput && !m_directSoundOutput)) return;
    ClearCodeFault();
    m_synth.CrashReport().ClearCrashText();
    if (AudioState == kAudioStopped) m_synth.RebuildStreamCode();
    if (AudioState == kAsioRunning) StopAsio(true);
    // A stop without telling the selectors starts the stream again itself.
    if (AudioState == kDirectSoundRunning) StopDirectSound(false);
    // If the nested call has restarted the stream, nothing is left to do. If that restart failed,
    // the state is stopped and the opening is tried once more.
    if (AudioState != kAudioStopped) return;
    CSingleLock audio(&AudioMutex, true);
    const std::int32_t input = m_directSoundInput ? m_directSoundInput->GetSelectedDeviceId() : -1;
    const std::int32_t output = m_directSoundOutput ? m_directSoundOutput->GetSelectedDeviceId() : -1;
    const auto rate = static_cast<std::int32_t>(m_synth.GetSampleRate());
    // One chosen device is enough; a negative id for the other direction is replaced by the
    // default device in OpenDirectSoundStream.
    if ((input >= 0 || output >= 0) && OpenDirectSoundStream(input, output, rate))
        AudioState = kDirectSoundRunning;
    // Listeners are told after a failed open too.
    m_synth.Listeners().NotifyAudioStateChanged();
    if (AudioState == kDirectSoundRunning && GetDirectSoundOutputDeviceIndex() >= 0)
        m_synth.GetTimedEventQueue().SetAudioRunning(true);
}

void StandaloneAudio::StopDirectSound(bool tellSelectors) {
    if (IsPluginRunMode() || AudioState != kDirectSoundRunning) return;
    CSingleLock audio(&AudioMutex, true);
    m_synth.GetTimedEventQueue().SetAudioRunning(false);
    // Closed with the audio mutex held; a callback waiting for that mutex gives up while the
    // stream closes.
    CloseDirectSoundStream();
    AudioState = kAudioStopped;
    if (tellSelectors) {
        if (m_directSoundOutput) m_directSoundOutput->ClearSelection();
        if (m_directSoundInput) m_directSoundInput->ClearSelection();
    } else {
        // The mutex stays held through the restart. The state is already stopped, so the nested
        // start does not stop anything again.
        StartDirectSound();
    }
    m_synth.Listeners().NotifyAudioStateChanged();
}

// --- Blocks

void ProcessAsioBlock(float** inputs, float** outputs, std::int32_t frames, std::int32_t inputChannels,
                      std::int32_t outputChannels) {
    CSingleLock audio(&AudioMutex, true);
    CInstStreamAsioOut* output = ActiveAsioOutput;
    IComponentEngine* synth = output ? output->GetEngine() : nullptr;
    if (!synth) {
        ZeroChannels(outputs, outputChannels, frames);
        return;
    }
    StandaloneAudioOf(*synth).RenderAsioBlock(inputs, outputs, frames, inputChannels, outputChannels);
}

void StandaloneAudio::RenderAsioBlock(float** inputs, float** outputs, std::int32_t frames, std::int32_t inputChannels,
                             std::int32_t outputChannels) {
    AudioThreadScope audioThread;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    {
        // Held for the whole block, as for host blocks: the selectors and the registries the block
        // walks change only under it.
        CSingleLock audio(&AudioMutex, true);
        m_synth.Listeners().TickBufferedInputs(frames);
        if (ActiveAsioInput && AudioState == kAsioRunning) ActiveAsioInput->ReceiveInput(inputs, frames, inputChannels);
        CInstStreamAsioOut* output = ActiveAsioOutput;
        if (output && AudioState == kAsioRunning) {
            // A silent block still passes through the event queue and the end points; its outputs
            // are zeroed and the copy is skipped.
            const bool silent = m_synth.GetAudioStopCount() != 0 || !output->IsCodeReady();
            if (silent) ZeroChannels(outputs, outputChannels, frames);
            m_synth.Listeners().NotifyStreamEndPointsBlockStart(frames);
            m_synth.GetTimedEventQueue().DispatchDeviceBlock(*output, frames, outputChannels, silent);
            m_synth.Listeners().NotifyStreamEndPointsBlockEnd(frames);
            if (!silent) output->CopyOutput(outputs, outputChannels, frames);
            // The stop count can rise while the block runs, and the copied samples are then
            // replaced by silence.
            if (m_synth.GetAudioStopCount() > 0) ZeroChannels(outputs, outputChannels, frames);
        } else {
            ZeroChannels(outputs, outputChannels, frames);
        }
        for (IStreamEndPoint* endPoint : m_synth.Listeners().GetStreamEndPoints()) endPoint->OnBlockEnd(frames);
    }
    // The meter gets the elapsed time and the block's length: 256 frames at 44100 Hz last about
    // 5.8 ms. A rate of 0 is left out because of the division.
    if (const float rate = m_synth.GetSampleRate(); rate > 0)
        m_synth.GetCpuLoadMeter().AddSample(static_cast<float>(Seconds(start)), static_cast<float>(frames / rate));
}

void StandaloneAudio::ReceiveDirectSoundInput(const std::int16_t* samples, std::int32_t frames) {
    CSingleLock audio(&AudioMutex, true);
    // Samples that arrive in another audio state, or with no input device selected, are dropped.
    if (m_directSoundInput && AudioState == kDirectSoundRunning && m_directSoundInput->GetSelectedIndex() >= 0)
        m_directSoundInput->ReceiveInput(samples, frames);
}

void StandaloneAudio::ProcessDirectSoundBlock(std::int16_t* samples, std::int32_t frames) {
    CSingleLock audio(&AudioMutex, true);
    CInstStreamDirectSoundOut* output = m_directSoundOutput;
    // Unlike a silent ASIO block, this one ends here, without a buffered-input tick, event
    // dispatch, end point notice or load measurement.
    if (m_synth.GetAudioStopCount() != 0 || !output || output->GetSelectedIndex() < 0) {
        ZeroStereo(samples, frames);
        return;
    }
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    m_synth.Listeners().TickBufferedInputs(frames);
    // Kept for the whole block, so that the dispatch and the silence below go by the same answer.
    const bool codeReady = output->IsCodeReady();
    if (AudioState == kDirectSoundRunning && codeReady) {
        m_synth.GetTimedEventQueue().DispatchDeviceBlock(*output, frames, 2, false);
        output->WriteOutput(samples, frames);
    }
    // Covers code that is not ready, where nothing was written, and a stop that came during the
    // dispatch.
    if (m_synth.GetAudioStopCount() > 0 || !codeReady) ZeroStereo(samples, frames);
    for (IStreamEndPoint* endPoint : m_synth.Listeners().GetStreamEndPoints()) endPoint->OnBlockEnd(frames);
    if (const float rate = m_synth.GetSampleRate(); rate > 0)
        m_synth.GetCpuLoadMeter().AddSample(static_cast<float>(Seconds(start)), static_cast<float>(frames / rate));
}
