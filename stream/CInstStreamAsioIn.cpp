/*
 * Brings the sound arriving from an ASIO driver into mono stream code, with one output connector
 * per input channel. ReceiveInput copies a block into m_buffers and rewinds the read position; the
 * assembler code then takes one frame from it per run and steps the position. Choosing a driver
 * starts the device, fits the outputs to its channels and rebuilds the stream code. The engine
 * knows one component as its ASIO input selector, and a component gives that place up only while
 * it still holds it.
 */
#include "stream/CInstStreamAsioIn.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorOut.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/MouseMessage.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSampleClock.h"
#include "core/SynthWindowLink.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/Sync.h"
#include "stream/AsioDriverLayer.h"
#include "stream/AsioPanelButton.h"
#include "stream/StandaloneAudio.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"

namespace {

constexpr ConnectorTypeId kMono = 6;
using connector_types::kTemplate;

// Channels are stepped by their index, added to the 64-bit buffer address, so the buffers may lie
// anywhere in the address space; the read position is loaded again after the channel loop.
std::string AsioInputText() {
    // One run copies one frame. eax starts as the read position and grows by kFramesPerChannel,
    // which lands on the same frame of the next channel; ebx is the byte offset into outs and
    // grows by 16, since a sample is written to four lanes. With p_outputsByteSize at 32 the loop
    // runs for ebx 0 and 16. The position is reloaded because eax has moved on, then stepped and
    // wrapped: with a block of 256, 255 becomes 0. Until a new block arrives the old one repeats.
    return std::string("__const p_counter;__const p_bufferSize;__const p_buffer;__const p_outputsByteSize;") +
           "float outs[" + std::to_string(CInstStreamAsioIn::kChannels) + "];" +
           "mov rax,p_counter;mov eax,[rax];push rbx;push rcx;push rdx;mov rdx,p_outputsByteSize;mov edx,[rdx];"
           "mov rcx,p_buffer;mov ebx,0;processChannel:cmp ebx,edx;jnl doneChannels;fld [rax*4+rcx];"
           "fst outs[rbx]; fst outs[rbx+4]; fst outs[rbx+8]; fstp outs[rbx+12];" +
           "add eax," + std::to_string(CInstStreamAsioIn::kFramesPerChannel) + ";" +
           "add ebx,16;jmp processChannel;doneChannels:mov rax,p_counter;mov eax,[rax];inc eax;mov rcx,p_bufferSize;"
           "cmp eax,[rcx];jl writeCounter;mov eax,0;writeCounter:mov rcx,p_counter;mov [rcx],eax;pop rdx;pop rcx;"
           "pop rbx;";
}

}  // namespace

// make_unique clears the sample buffer, so the code reads silence until the first block comes in.
CInstStreamAsioIn::CInstStreamAsioIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamDeviceIn(typeId, synth, parent, x, y),
      m_buffers(std::make_unique<float[]>(static_cast<std::size_t>(kChannels) * kFramesPerChannel)) {
    // A component without an engine (a toolbox prototype) never plays: listing the drivers would
    // start the sound libraries, which probe every device, for nothing.
    if (GetEngine()) GetAsioDriverNames(m_options);
    CloneCode("CInstStreamAsioIn", AsioInputText());
    if (m_code) {
        // The code is given the addresses of these members, not their values, so it follows later
        // changes without a new compile. It also means m_buffers must keep its allocation for as
        // long as the code can run.
        m_code->BindSymbol("p_counter", reinterpret_cast<std::uintptr_t>(&m_readPosition));
        m_code->BindSymbol("p_bufferSize", reinterpret_cast<std::uintptr_t>(&m_bufferSize));
        m_code->BindSymbol("p_buffer", reinterpret_cast<std::uintptr_t>(m_buffers.get()));
        m_code->BindSymbol("p_outputsByteSize", reinterpret_cast<std::uintptr_t>(&m_outputsByteSize));
    }
    if (IComponentEngine* owner = GetEngine()) {
        {
            // The lock covers taking the selector's place and adopting the device, and is released
            // before the listeners are called.
            CSingleLock audio(&AudioMutex, true);
            StandaloneAudioOf(*owner).SetAsioInputSelector(this);
            if (owner->AudioDevices().HasAsioDevice()) {
                ActiveAsioInput = this;
                // The device is open already, so its driver is only shown as selected;
                // SelectOption would start it again.
                SelectDevice(owner->AudioDevices().GetAsioDeviceIndex());
            }
        }
        owner->Listeners().NotifyAudioDeviceListChanged();
    }
    AddToAfterLoadList();
    RegisterWithModule();
}

CInstStreamAsioIn::~CInstStreamAsioIn() {
    // The module's start/stop list must not keep a component that is gone.
    UnregisterFromModule();
    if (IComponentEngine* synth = GetEngine()) {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudio& devices = StandaloneAudioOf(*synth);
        // Another component may have become the selector since, and its entry must stay.
        if (devices.GetAsioInputSelector() == this) devices.SetAsioInputSelector(nullptr);
    }
    if (ActiveAsioInput == this) ActiveAsioInput = nullptr;
}

// --- The record

void CInstStreamAsioIn::LoadData(CArchive& ar, std::int16_t version) {
    CInstOptionSelector::LoadData(ar, version);
    int count = 0;
    // The stored count creates the connectors whatever the driver offers now; RebuildOutputs fits
    // them to it later if a driver is selected. A negative count adds none.
    ar >> count;
    // No driver has more channels; a larger count would only make the file decide what is allocated.
    if (count > kChannels)
        throw CArchiveException(CArchiveException::badSchema, CString(), "ASIO input: too many channel outputs");
    while (static_cast<int>(m_outputs.size()) < count) {
        const int index = static_cast<int>(m_outputs.size());
        // Connectors stand two grid units apart from row 3: index 0 at 3, index 1 at 5, index 4 at
        // 11.
        m_outputs.push_back(
            std::make_unique<CConnectorOut>(this, index, OutputColumn(), static_cast<std::int16_t>(2 * index + 3)));
        m_outputs.back()->SetType(kMono);
    }
}

void CInstStreamAsioIn::SaveData(CArchive& ar) {
    CInstOptionSelector::SaveData(ar);
    ar << static_cast<int>(m_outputs.size());
}

// --- Membership

void CInstStreamAsioIn::Start() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    {
        CSingleLock audio(&AudioMutex, true);
        // The selector's place is taken before the device is started.
        StandaloneAudioOf(*synth).SetAsioInputSelector(this);
    }
    if (synth->AudioDevices().HasAsioDevice()) synth->AudioDevices().StartAsio(false);
    synth->Listeners().NotifyAudioDeviceListChanged();
    synth->Clock().UpdateSampleRateFromDevice(false);
}

void CInstStreamAsioIn::Stop() {
    IComponentEngine* synth = GetEngine();
    // A component that is no longer the selector leaves the device and the entry alone.
    if (!synth || StandaloneAudioOf(*synth).GetAsioInputSelector() != this) return;
    CInstStreamAsioOut* output = StandaloneAudioOf(*synth).GetAsioOutputSelector();
    // The device keeps running while an ASIO output selector has a driver selected, as stopping it
    // here would silence that output too.
    if (!output || synth->AudioDevices().GetAsioOutputSelectedIndex() < 0) synth->AudioDevices().StopAsio(false);
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetAsioInputSelector(nullptr);
        if (ActiveAsioInput == this) ActiveAsioInput = nullptr;
    }
    synth->Clock().UpdateSampleRateFromDevice(false);
    synth->Listeners().NotifyAudioDeviceListChanged();
}

void CInstStreamAsioIn::OnLoaded() {
    CInst::OnLoaded();
    // With no driver selected the outputs stay as the record gave them.
    if (GetSelectedIndex() >= 0) RebuildOutputs();
}

void CInstStreamAsioIn::OnOutputLinksChanged(WORD index) {
    CInst::OnOutputLinksChanged(index);
    // An output the driver has no channel for may have been kept only for its links; once these
    // are gone the rebuild can take it away.
    if (GetSelectedIndex() >= 0) RebuildOutputs();
}

// --- Selection

void CInstStreamAsioIn::SelectOption(int i, bool) {
    IComponentEngine* synth = GetEngine();
    if (i < 0 || i >= static_cast<int>(m_options.size()) || !synth) return;
    SetSelectedIndex(i);
    // The order counts: the device is started first so that RebuildOutputs sees the chosen
    // driver's channels, and the stream code is rebuilt last of the three because it is compiled
    // against the new outputs.
    synth->AudioDevices().StartAsio(true);
    RebuildOutputs();
    synth->RebuildStreamCode();
    synth->Clock().UpdateSampleRateFromDevice(false);
}

void CInstStreamAsioIn::DeselectOption(int i) {
    if (i < 0 || i >= static_cast<int>(m_options.size())) return;
    if (IComponentEngine* synth = GetEngine(); synth && i == GetSelectedIndex()) {
        synth->AudioDevices().StopAsio(true);
        synth->Clock().UpdateSampleRateFromDevice(false);
    }
    CInstOptionSelector::DeselectOption(i);
}

// Follows a device that is already chosen: the selection and outputs change, but nothing is
// started and the stream code is not rebuilt here.
void CInstStreamAsioIn::SelectDevice(int driver) {
    SetSelectedIndex(driver);
    RebuildOutputs();
    IComponentEngine* synth = GetEngine();
    if (synth && m_parent && synth->GetCurrentModule() == m_parent) InvalidateOptions();
}

void CInstStreamAsioIn::ClearSelection() {
    if (m_selectedIndex == -1) return;
    m_selectedIndex = -1;
    // Code that still runs would otherwise go on repeating the last block.
    std::fill_n(m_buffers.get(), static_cast<std::size_t>(kChannels) * kFramesPerChannel, 0.0f);
    if (IsRedrawable()) GetEngine()->Window().InvalidateComponent(this, false, nullptr, false, false);
}

void CInstStreamAsioIn::RebuildOutputs() {
    const int channels = GetAsioInputChannelCount();
    // The spares come back first, last stored first, so a connector regains its old index. If
    // outputs 3 and then 2 were set aside from four, 2 returns before 3. Those still not needed
    // are set aside again below.
    while (!m_spares.empty()) {
        m_spares.back()->SetIndex(static_cast<int>(m_outputs.size()));
        m_spares.back()->SetType(kMono);
        m_outputs.push_back(std::move(m_spares.back()));
        m_spares.pop_back();
    }
    const std::int16_t x = OutputColumn();
    while (static_cast<int>(m_outputs.size()) < channels) {
        const int index = static_cast<int>(m_outputs.size());
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, index, x, static_cast<std::int16_t>(2 * index + 3)));
        m_outputs.back()->SetType(kMono);
    }
    // Only the end of the list can shrink, since a connector's index is its place in it, and a
    // linked output stops the removal. With two channels and a link on output 3, all four stay,
    // and 2 and 3 take the template type.
    while (static_cast<int>(m_outputs.size()) > channels && m_outputs.back()->GetLinks().empty()) {
        m_spares.push_back(std::move(m_outputs.back()));
        m_outputs.pop_back();
    }
    for (std::size_t k = 0; k < m_outputs.size(); ++k)
        m_outputs[k]->SetType(static_cast<int>(k) < channels ? kMono : kTemplate);
    LabelOutputs(channels);
    // Four floats, 16 bytes, per output, surplus ones included: four outputs give 64. The cap
    // keeps the channel loop of the stream code inside outs and m_buffers.
    m_outputsByteSize = 16 * std::min(static_cast<std::int32_t>(m_outputs.size()), std::int32_t{kChannels});
}

void CInstStreamAsioIn::LabelOutputs(int channels) {
    for (std::size_t k = 0; k < m_outputs.size(); ++k)
        m_outputs[k]->SetName(static_cast<int>(k) < channels ? GetAsioInputChannelName(static_cast<int>(k))
                                                             : CString("*not applicable"));
}

// Eight outputs need 2 x 8 + 3 = 19, with the last connector at row 17; three drivers need 9 + 2 =
// 11, so the body is 19 high.
float CInstStreamAsioIn::GetBodyHeight() {
    return std::max(2.0f * static_cast<float>(m_outputs.size()) + 3.0f, CInstOptionSelector::GetBodyHeight() + 2.0f);
}

// --- Audio

void CInstStreamAsioIn::ReceiveInput(float* const* buffers, std::int32_t frames, std::int32_t channels) {
    // A longer block is cut to what one channel's stretch of m_buffers holds. The code wraps at n,
    // so older samples beyond n are not read.
    const std::int32_t n = std::clamp(frames, std::int32_t{0}, std::int32_t{kFramesPerChannel});
    m_bufferSize = n;
    m_readPosition = 0;
    // Without buffers the size and position are still set and the old samples remain; a single
    // null channel likewise keeps its old samples.
    if (!buffers) return;
    const int count = std::min(static_cast<int>(channels), kChannels);
    for (int k = 0; k < count; ++k)
        if (buffers[k])
            std::memcpy(m_buffers.get() + static_cast<std::size_t>(k) * kFramesPerChannel, buffers[k],
                        static_cast<std::size_t>(n) * sizeof(float));
}

// --- Compile passes

void CInstStreamAsioIn::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // Several outputs can lead here in one pass, and only the first visit may claim space. A null
    // offset is tested first so that it does not use up the visit.
    if (!offset || !FirstVisit(m_allocationPass, passId) || !m_code) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) {
        CVar* variable = m_code->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        if (name == "outs") m_outsOffset = *offset;
        m_code->SetVariableOffset(name, *offset);
        *offset += variable->GetByteSize();
    }
}

int CInstStreamAsioIn::R2L_GetOffset(TriggerId, WORD index) {
    // Output k owns the k-th group of four lanes in outs: output 2 lies 32 bytes after its start.
    return index < kChannels ? m_outsOffset + 16 * index : 0;
}

// --- Drawing and the mouse

void CInstStreamAsioIn::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInstOptionSelector::Draw(graphics, x, y, zoom, clip);
    DrawAsioPanelButton(graphics, x, y, zoom, m_width, GetBodyHeight(), m_rowsOnLeft != 0, GetSelectedIndex() >= 0);
}

HitRecord* CInstStreamAsioIn::HitTest(float x, float y) {
    // Tested before the option rows, so the button wins where they overlap. HandleMouse makes the
    // same test with the same arguments, and the two must stay alike.
    if (GetSelectedIndex() >= 0 && IsInAsioPanelButton(x, y, m_width, GetBodyHeight(), m_rowsOnLeft != 0)) {
        m_hit.area = -1;
        return &m_hit;
    }
    return CInstOptionSelector::HitTest(x, y);
}

void CInstStreamAsioIn::HandleMouse(MouseMessage* message) {
    if (!message || message->code != MouseMessage::LeftDown) return;
    if (GetSelectedIndex() >= 0 &&
        IsInAsioPanelButton(message->x, message->y, m_width, GetBodyHeight(), m_rowsOnLeft != 0)) {
        ShowAsioControlPanel();
        // The user can change the driver's sample rate in its panel, so the clock reads it again.
        if (IComponentEngine* synth = GetEngine()) synth->Clock().UpdateSampleRateFromDevice(false);
        return;
    }
    CInstOptionSelector::HandleMouse(message);
}
