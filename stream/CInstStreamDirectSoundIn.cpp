/*
 * Plays captured DirectSound audio into the stream code and acts as the engine's selector for the
 * input device. ReceiveInput converts a block of 16-bit samples into the ring and rewinds the read
 * position; the generated code then takes one stereo frame per sample through addresses bound in
 * the constructor. Construction and Start register the component as the selector, Stop and
 * destruction withdraw it, in each case under AudioMutex. Choosing an option stores the index
 * first and then starts the DirectSound stream.
 */
#include "stream/CInstStreamDirectSoundIn.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorOut.h"
#include "core/CCpuLoadMeter.h"
#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSampleClock.h"
#include "core/SynthWindowLink.h"
#include "platform/win32/Sync.h"
#include "stream/DirectSoundStream.h"
#include "stream/StandaloneAudio.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"

namespace {

// Works as a wrap mask because the buffer size is a power of two: 16384 - 1 = 16383, so position
// 16382 plus 2 gives 16384, which the mask turns into 0.
constexpr int kRingMask = CInstStreamDirectSoundIn::kBufferFloats - 1;

// The counter counts floats, not frames, hence the step of 2 and the +4 byte offset for the right
// channel. Each value is stored three times with fst and a fourth time with the popping fstp,
// which leaves the FPU stack balanced.
std::string DirectSoundInputText() {
    return std::string(
               "__const p_counter;__const p_bufferSize;__const p_buffer;mov rax,p_counter;mov eax,[rax];push rcx;"
               "mov rcx,p_buffer;fld [rax*4+rcx]; fst out0[0]; fst out0[1]; fst out0[2]; fstp out0[3];"
               "fld [rax*4+rcx+4]; fst out1[0]; fst out1[1]; fst out1[2]; fstp out1[3];add eax,2;") +
           "and eax," + std::to_string(kRingMask) + ";" + "mov rcx,p_counter;mov [rcx],eax;pop rcx;";
}

}  // namespace

CInstStreamDirectSoundIn::CInstStreamDirectSoundIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamDeviceIn(typeId, synth, parent, x, y), m_buffer(std::make_unique<float[]>(kBufferFloats)) {
    m_options.clear();
    // Without an engine (a toolbox prototype) the component never plays, and lists no device.
    if (GetEngine()) GetDirectSoundInputDevices(m_options, m_deviceIds);
    // The text is bound to this instance's own counter and ring, so the code must not be shared
    // with another component.
    CloneCode("CInstStreamDirectSoundIn", DirectSoundInputText());
    if (m_code) {
        m_code->BindSymbol("p_counter", reinterpret_cast<std::uintptr_t>(&m_readPosition));
        m_code->BindSymbol("p_buffer", reinterpret_cast<std::uintptr_t>(m_buffer.get()));
    }
    if (IComponentEngine* owner = GetEngine()) {
        {
            // The inner block releases the mutex before the listeners are called.
            CSingleLock audio(&AudioMutex, true);
            // A newly made component takes the slot over from an earlier one, which is why Stop
            // and the destructor compare the slot with this.
            StandaloneAudioOf(*owner).SetDirectSoundInputSelector(this);
        }
        owner->Listeners().NotifyAudioDeviceListChanged();
    }
    RegisterWithModule();
}

CInstStreamDirectSoundIn::~CInstStreamDirectSoundIn() {
    // The module's start/stop list must not keep a component that is gone.
    UnregisterFromModule();
    if (IComponentEngine* synth = GetEngine()) {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudio& devices = StandaloneAudioOf(*synth);
        // A component made or started later may hold the slot by now; it must stay registered.
        if (devices.GetDirectSoundInputSelector() == this) devices.SetDirectSoundInputSelector(nullptr);
    }
}

// Registers the selector before starting the stream, and takes the sample rate over last, once the
// start has had its effect on the device.
void CInstStreamDirectSoundIn::Start() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetDirectSoundInputSelector(this);
    }
    if (synth->AudioDevices().HasDirectSoundDevice()) synth->AudioDevices().StartDirectSound();
    synth->Listeners().NotifyAudioDeviceListChanged();
    synth->Clock().UpdateSampleRateFromDevice(false);
}

// Does nothing unless this component holds the slot, so a second Stop, or one from a replaced
// component, leaves the stream alone. DirectSound is stopped only if no output device is in use
// (index below 0).
void CInstStreamDirectSoundIn::Stop() {
    IComponentEngine* synth = GetEngine();
    if (!synth || StandaloneAudioOf(*synth).GetDirectSoundInputSelector() != this) return;
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetDirectSoundInputSelector(nullptr);
    }
    // Withdrawn first, so that the restart of a stop does not open this component's device again.
    if (synth->AudioDevices().GetDirectSoundOutputDeviceIndex() < 0) synth->AudioDevices().StopDirectSound(false);
    synth->GetCpuLoadMeter().Reset();
    synth->Clock().UpdateSampleRateFromDevice(false);
    synth->Listeners().NotifyAudioDeviceListChanged();
}

// --- Selection

void CInstStreamDirectSoundIn::SelectOption(int i, bool) {
    IComponentEngine* synth = GetEngine();
    if (i < 0 || i >= static_cast<int>(m_options.size()) || !synth) return;
    // Stored before the start, so that GetSelectedDeviceId already gives the new device while the
    // stream opens.
    SetSelectedIndex(i);
    synth->AudioDevices().StartDirectSound();
    synth->RebuildStreamCode();
    synth->Clock().UpdateSampleRateFromDevice(false);
}

void CInstStreamDirectSoundIn::DeselectOption(int i) {
    if (i < 0 || i >= static_cast<int>(m_options.size())) return;
    CInstOptionSelector::DeselectOption(i);
    if (IComponentEngine* synth = GetEngine()) {
        synth->AudioDevices().StopDirectSound(false);
        synth->Clock().UpdateSampleRateFromDevice(false);
    }
}

std::int32_t CInstStreamDirectSoundIn::GetSelectedDeviceId() const {
    const int i = GetSelectedIndex();
    // Row i of the drop-down belongs to entry i of m_deviceIds, as one call fills both lists.
    return i >= 0 && static_cast<std::size_t>(i) < m_deviceIds.size() ? m_deviceIds[static_cast<std::size_t>(i)] : -1;
}

void CInstStreamDirectSoundIn::ClearSelection() {
    if (m_selectedIndex == -1) return;
    m_selectedIndex = -1;
    // Without this the code would go on looping over the last captured block, since it reads the
    // ring whether or not new input arrives.
    std::fill_n(m_buffer.get(), kBufferFloats, 0.0f);
    if (IsRedrawable()) GetEngine()->Window().InvalidateComponent(this, false, nullptr, false, false);
}

float CInstStreamDirectSoundIn::GetBodyHeight() {
    // Two units per output plus 3, so two outputs need 7, unless the selector itself is taller.
    return std::max(2.0f * static_cast<float>(m_outputs.size()) + 3.0f, CInstOptionSelector::GetBodyHeight());
}

void CInstStreamDirectSoundIn::ReceiveInput(const std::int16_t* samples, std::int32_t frames) {
    // Rewound even when the block is empty; the code then reads the ring's earlier contents from
    // the start.
    m_readPosition = 0;
    if (!samples || frames <= 0) return;
    // Counts floats: 512 frames give 1024, while 10000 frames would give 20000 and are cut to
    // 16384.
    const int count = std::min(2 * frames, kBufferFloats);
    for (int k = 0; k < count; ++k) m_buffer[static_cast<std::size_t>(k)] = static_cast<float>(samples[k] / 32767.0);
}

// --- Compile passes

void CInstStreamDirectSoundIn::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // Space is reserved once per pass, however many links lead here. Each output takes 16 bytes,
    // four float lanes: from offset 0, out0 lies at 0, out1 at 16 and the remaining variables
    // start at 32.
    if (!offset || !FirstVisit(m_allocationPass, passId)) return;
    m_outputOffsets.assign(m_outputs.size(), 0);
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        if (m_code) m_code->SetVariableOffset("out" + std::to_string(i), *offset);
        m_outputOffsets[i] = *offset;
        *offset += 16;
    }
    if (!m_code) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        // The outputs have their place already; a second one would part the code from
        // m_outputOffsets.
        if (name.substr(0, 3) == "out") continue;
        m_code->SetVariableOffset(name, *offset);
        *offset += variable->GetByteSize();
    }
}

int CInstStreamDirectSoundIn::R2L_GetOffset(TriggerId, WORD index) {
    return index < m_outputOffsets.size() ? m_outputOffsets[index] : 0;
}

