/*
 * Collects the stereo signal of the mono section and hands it to DirectSound as 16-bit samples.
 * BuildCode finds where the two inputs lie in the process's data area, WriteSample copies those
 * floats into an interleaved buffer at each sample, and WriteOutput converts the buffer for the
 * device. Until a build has set the two pointers, WriteSample stores silence. The component is
 * also the engine's selector for the output device, and its registration changes under AudioMutex.
 */
#include "stream/CInstStreamDirectSoundOut.h"

#include <algorithm>
#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CCpuLoadMeter.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSampleClock.h"
#include "core/SynthSessionState.h"
#include "platform/win32/Sync.h"
#include "stream/DirectSoundStream.h"
#include "stream/StandaloneAudio.h"
#include "streamcode/CMonoSoundProcess.h"

namespace {

// The buffer holds two floats per frame, so 16384 floats make 8192 frames.
constexpr int kMaxFrames = CInstStreamDirectSoundOut::kBufferFloats / 2;

std::int16_t ToSample(float value) {
    // Tested first, because clamp lets NaN through and its conversion to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Truncates toward zero: 0.5 gives 16383.5 and so 16383. The lowest result is -32767; -32768
    // does not occur.
    return static_cast<std::int16_t>(std::trunc(std::clamp(static_cast<double>(value), -1.0, 1.0) * 32767.0));
}

}  // namespace

CInstStreamDirectSoundOut::CInstStreamDirectSoundOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInstStreamDeviceOut(typeId, synth, parent, x, y), m_buffer(std::make_unique<float[]>(kBufferFloats)) {
    m_options.clear();
    // Without an engine (a toolbox prototype) the component never plays, and lists no device.
    if (GetEngine()) GetDirectSoundOutputDevices(m_options, m_deviceIds);
    if (IComponentEngine* owner = GetEngine()) {
        {
            CSingleLock audio(&AudioMutex, true);
            // Replaces any earlier output component in the slot; the newest one is the selector.
            StandaloneAudioOf(*owner).SetDirectSoundOutputSelector(this);
        }
        owner->Listeners().NotifyAudioDeviceListChanged();
    }
    // OnLoaded has to run after loading to repeat the relink.
    AddToAfterLoadList();
    RegisterWithModule();
}

CInstStreamDirectSoundOut::~CInstStreamDirectSoundOut() {
    // The module's start/stop list must not keep a component that is gone.
    UnregisterFromModule();
    if (IComponentEngine* synth = GetEngine()) {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudio& devices = StandaloneAudioOf(*synth);
        if (devices.GetDirectSoundOutputSelector() == this) devices.SetDirectSoundOutputSelector(nullptr);
        // Done with the mutex still held, so that code holding AudioMutex cannot meet the stream
        // code half released.
        FreeCode();
    }
}

// The slot is filled before the stream starts, and the sample rate is updated last, after the
// engine refresh.
void CInstStreamDirectSoundOut::Start() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetDirectSoundOutputSelector(this);
    }
    if (synth->AudioDevices().HasDirectSoundDevice()) synth->AudioDevices().StartDirectSound();
    synth->Listeners().NotifyAudioDeviceListChanged();
    synth->RefreshEngine(true, false, false);
    synth->Clock().UpdateSampleRateFromDevice(false);
}

// Acts only while this component holds the slot. The stream keeps running if an input device is
// still in use, that is, if its index is 0 or more.
void CInstStreamDirectSoundOut::Stop() {
    IComponentEngine* synth = GetEngine();
    if (!synth || StandaloneAudioOf(*synth).GetDirectSoundOutputSelector() != this) return;
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetDirectSoundOutputSelector(nullptr);
    }
    // Withdrawn first, so that the restart of a stop does not open this component's device again.
    if (synth->AudioDevices().GetDirectSoundInputDeviceIndex() < 0) synth->AudioDevices().StopDirectSound(false);
    synth->GetCpuLoadMeter().Reset();
    synth->Clock().UpdateSampleRateFromDevice(false);
    synth->Listeners().NotifyAudioDeviceListChanged();
}

void CInstStreamDirectSoundOut::OnLoaded() {
    CInst::OnLoaded();
    L2R_ReLink(NextTriggerId(), 0);
}

// --- Selection

void CInstStreamDirectSoundOut::SelectOption(int i, bool) {
    IComponentEngine* synth = GetEngine();
    // While loading, the preference can forbid starting audio. The call then changes nothing at
    // all: no index is stored and no trigger is sent.
    if (synth && synth->Session().IsLoading() && !GetPreferences().m_allowStartAudio) return;
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        // Stored even without an engine; only the device start and the code rebuild need one.
        SetSelectedIndex(i);
        if (synth) {
            synth->AudioDevices().StartDirectSound();
            synth->RebuildStreamCode();
            synth->Clock().UpdateSampleRateFromDevice(false);
        }
    }
    // Sent for an index out of range too, so whatever hangs on the outputs is refreshed either
    // way.
    SendTrigger(NextTriggerId());
}

void CInstStreamDirectSoundOut::DeselectOption(int i) {
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        CInstOptionSelector::DeselectOption(i);
        if (IComponentEngine* synth = GetEngine()) {
            synth->AudioDevices().StopDirectSound(false);
            synth->GetCpuLoadMeter().Reset();
            synth->Clock().UpdateSampleRateFromDevice(false);
        }
    }
    SendTrigger(NextTriggerId());
}

std::int32_t CInstStreamDirectSoundOut::GetSelectedDeviceId() const {
    const int i = GetSelectedIndex();
    return i >= 0 && static_cast<std::size_t>(i) < m_deviceIds.size() ? m_deviceIds[static_cast<std::size_t>(i)] : -1;
}

float CInstStreamDirectSoundOut::GetBodyHeight() {
    return std::max(2.0f * static_cast<float>(m_inputs.size()) + 3.0f, CInstOptionSelector::GetBodyHeight());
}

// --- Stream code

void CInstStreamDirectSoundOut::BuildCode(TriggerId passId) {
    // The base call comes first because it builds the process whose data area the pointers below
    // lead into. They must be found anew after each build.
    IAudioOutputProcessing::BuildCode(passId);
    CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
    if (!process || !process->GetDataArea()) return;
    const std::uint8_t* data = process->GetDataArea();
    auto address = [&](std::size_t k) -> const float* {
        if (k >= m_inputs.size()) return nullptr;
        const int offset = m_inputs[k]->R2L_GetOffset(passId);
        // A float takes four bytes, so in an area of 64 bytes the last valid offset is 60. An
        // input that is absent or lies outside the area gives null, which WriteSample turns into
        // 0.
        return offset >= 0 && offset <= process->GetDataSize() - 4 ? reinterpret_cast<const float*>(data + offset)
                                                                   : nullptr;
    };
    m_left = address(0);
    m_right = address(1);
}

void CInstStreamDirectSoundOut::Rebuild(TriggerId passId) {
    IAudioOutputProcessing::Rebuild(passId);
    // Passes the rebuild's own pass id on instead of drawing a new one.
    if (GetSynth()) SendTrigger(passId);
}

void CInstStreamDirectSoundOut::WriteSample(std::int32_t index, int) {
    // Frame 5 fills floats 10 and 11; frame 8191 fills the last two, and later frames are dropped.
    if (index < 0 || index >= kMaxFrames) return;
    m_buffer[2 * static_cast<std::size_t>(index)] = m_left ? *m_left : 0.0f;
    m_buffer[2 * static_cast<std::size_t>(index) + 1] = m_right ? *m_right : 0.0f;
}

void CInstStreamDirectSoundOut::WriteOutput(std::int16_t* samples, std::int32_t frames) {
    if (!samples || frames <= 0) return;
    // The buffer is not cleared after reading, so frames should match what WriteSample has filled
    // in this block; otherwise older samples are heard again.
    const int count = 2 * std::min(frames, kMaxFrames);
    for (int k = 0; k < count; ++k) samples[k] = ToSample(m_buffer[static_cast<std::size_t>(k)]);
}
