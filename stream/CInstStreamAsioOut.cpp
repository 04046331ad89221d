/*
 * Feeds the ASIO driver from the mono section. RebuildInputs fits the input connectors to the
 * driver's channel count and runs again after selection, loading and link changes. BuildCode then
 * finds where each input's value lies in the sound process's data area, WriteSample collects those
 * floats once per sample, and CopyOutput hands the finished block to the driver. The engine holds
 * one output selector, which this component registers and clears under AudioMutex.
 */
#include "stream/CInstStreamAsioOut.h"

#include <algorithm>
#include <cstring>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CCpuLoadMeter.h"
#include "core/CPreferences.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSampleClock.h"
#include "core/SynthSessionState.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/Sync.h"
#include "stream/AsioDriverLayer.h"
#include "stream/AsioPanelButton.h"
#include "stream/StandaloneAudio.h"
#include "streamcode/CMonoSoundProcess.h"

namespace {
using connector_types::kTemplate;
}  // namespace

// make_unique zeroes the 32 * 32768 = 1,048,576 floats, so a copy made before the first sample
// yields silence.
CInstStreamAsioOut::CInstStreamAsioOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamDeviceOut(typeId, synth, parent, x, y),
      m_buffers(std::make_unique<float[]>(static_cast<std::size_t>(kChannels) * kFramesPerChannel)) {
    // Without an engine (a toolbox prototype) the component never plays, and lists no driver.
    if (GetEngine()) GetAsioDriverNames(m_options);
    RebuildInputs();
    if (IComponentEngine* owner = GetEngine()) {
        {
            // The inner scope ends the lock before the listeners are notified.
            CSingleLock audio(&AudioMutex, true);
            StandaloneAudioOf(*owner).SetAsioOutputSelector(this);
            // An ASIO device that already exists is adopted: the selection takes its index
            // directly, without SelectOption, which would start the driver again.
            if (owner->AudioDevices().HasAsioDevice()) {
                ActiveAsioOutput = this;
                SetSelectedIndex(owner->AudioDevices().GetAsioDeviceIndex());
                RebuildInputs();
                if (m_parent && owner->GetCurrentModule() == m_parent) InvalidateOptions();
            }
        }
        owner->Listeners().NotifyAudioDeviceListChanged();
    }
    AddToAfterLoadList();
    RegisterWithModule();
}

CInstStreamAsioOut::~CInstStreamAsioOut() {
    // The module's start/stop list must not keep a component that is gone.
    UnregisterFromModule();
    if (IComponentEngine* synth = GetEngine()) {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudio& devices = StandaloneAudioOf(*synth);
        // A later ASIO output may have registered itself since. Its registration must survive when
        // an older component is destroyed, hence the comparison with this.
        if (devices.GetAsioOutputSelector() == this) devices.SetAsioOutputSelector(nullptr);
        if (ActiveAsioOutput == this) ActiveAsioOutput = nullptr;
        FreeCode();
    }
    // Covers the component without an engine, for which the block above is skipped.
    if (ActiveAsioOutput == this) ActiveAsioOutput = nullptr;
}

// --- The record

void CInstStreamAsioOut::LoadData(CArchive& ar, std::int16_t version) {
    CInstOptionSelector::LoadData(ar, version);
    int count = 0;
    ar >> count;
    // No driver has more channels; a larger count would only make the file decide what is allocated.
    if (count > kChannels)
        throw CArchiveException(CArchiveException::badSchema, CString(), "ASIO output: too many channel inputs");
    // Connectors are only added here. With 2 present and a count of 8, indexes 2 to 7 are created;
    // a count at or below the present number changes nothing.
    while (static_cast<int>(m_inputs.size()) < count) {
        const int index = static_cast<int>(m_inputs.size());
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, index, 0, static_cast<std::int16_t>(2 * index + 3)));
        m_inputs.back()->SetType(kMono);
    }
}

void CInstStreamAsioOut::SaveData(CArchive& ar) {
    CInstOptionSelector::SaveData(ar);
    // Counts the surplus inputs that RebuildInputs keeps because they are linked, but not the
    // parked spares. The order must match LoadData.
    ar << static_cast<int>(m_inputs.size());
}

// --- Membership

void CInstStreamAsioOut::Start() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetAsioOutputSelector(this);
    }
    if (synth->AudioDevices().HasAsioDevice()) {
        // The clock reads its rate from the device, so the driver is started first.
        synth->AudioDevices().StartAsio(false);
        synth->Clock().UpdateSampleRateFromDevice(false);
    }
    synth->Listeners().NotifyAudioDeviceListChanged();
    synth->RefreshEngine(true, false, false);
}

void CInstStreamAsioOut::Stop() {
    IComponentEngine* synth = GetEngine();
    // A component that has been displaced as selector must not stop the driver its successor is
    // using.
    if (!synth || StandaloneAudioOf(*synth).GetAsioOutputSelector() != this) return;
    StandaloneAudio& devices = StandaloneAudioOf(*synth);
    // Input and output share the driver. It keeps running while an ASIO input still has a driver
    // selected.
    if (!devices.GetAsioInputSelector() || devices.GetAsioInputSelectedIndex() < 0) devices.StopAsio(false);
    {
        CSingleLock audio(&AudioMutex, true);
        StandaloneAudioOf(*synth).SetAsioOutputSelector(nullptr);
        if (ActiveAsioOutput == this) ActiveAsioOutput = nullptr;
    }
    synth->GetCpuLoadMeter().Reset();
    synth->Clock().UpdateSampleRateFromDevice(false);
    synth->Listeners().NotifyAudioDeviceListChanged();
}

void CInstStreamAsioOut::OnLoaded() {
    CInst::OnLoaded();
    // Without a selection the inputs stay as the record made them, so loaded connectors are not
    // trimmed.
    if (GetSelectedIndex() >= 0) RebuildInputs();
    L2R_ReLink(NextTriggerId(), 0);
}

void CInstStreamAsioOut::OnInputLinksChanged(WORD) {
    // A surplus input that has just lost its last link can now be parked.
    if (GetSelectedIndex() >= 0) RebuildInputs();
}

// --- Selection

void CInstStreamAsioOut::SelectOption(int i, bool) {
    IComponentEngine* synth = GetEngine();
    // While a file loads, the preference can forbid starting audio. The option is then dropped
    // altogether: no selection is made and no trigger sent.
    if (synth && synth->Session().IsLoading() && !GetPreferences().m_allowStartAudio) return;
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        SetSelectedIndex(i);
        if (synth) {
            // The order matters: RebuildInputs asks for the channel count and names, so the driver
            // starts first, and the stream code is rebuilt only once the inputs have their final
            // number and types.
            synth->AudioDevices().StartAsio(false);
            RebuildInputs();
            synth->RebuildStreamCode();
            synth->Clock().UpdateSampleRateFromDevice(false);
        }
    }
    SendTrigger(NextTriggerId());
}

void CInstStreamAsioOut::DeselectOption(int i) {
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        if (IComponentEngine* synth = GetEngine()) {
            synth->AudioDevices().StopAsio(true);
            synth->GetCpuLoadMeter().Reset();
            synth->Clock().UpdateSampleRateFromDevice(false);
        }
        CInstOptionSelector::DeselectOption(i);
    }
    SendTrigger(NextTriggerId());
}

void CInstStreamAsioOut::SelectDevice(int driver) {
    SetSelectedIndex(driver);
    RebuildInputs();
    IComponentEngine* synth = GetEngine();
    // The drop-down needs redrawing only while the parent is the engine's current module.
    if (synth && m_parent && synth->GetCurrentModule() == m_parent) InvalidateOptions();
}

void CInstStreamAsioOut::RebuildInputs() {
    const int channels = GetAsioOutputChannelCount();
    // Parked connectors return before new ones are made. Trimming 4 inputs to 2 parks number 3,
    // then number 2; taking them from the back restores 2 first, then 3, so each gets its old
    // index again.
    while (!m_spares.empty()) {
        m_spares.back()->SetIndex(static_cast<int>(m_inputs.size()));
        m_spares.back()->SetType(kMono);
        m_inputs.push_back(std::move(m_spares.back()));
        m_spares.pop_back();
    }
    while (static_cast<int>(m_inputs.size()) < channels) {
        const int index = static_cast<int>(m_inputs.size());
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, index, 0, static_cast<std::int16_t>(2 * index + 3)));
        m_inputs.back()->SetType(kMono);
    }
    // Trimming stops at the first linked input from the end. With 2 channels, 6 inputs and a link
    // on number 4, only number 5 is parked and 2 to 4 stay.
    while (static_cast<int>(m_inputs.size()) > channels && m_inputs.back()->GetLinks().empty()) {
        m_spares.push_back(std::move(m_inputs.back()));
        m_inputs.pop_back();
    }
    // Linked inputs beyond the channel count become kTemplate, which makes BuildCode skip them,
    // and turn Mono again when a driver offers enough channels.
    for (std::size_t k = 0; k < m_inputs.size(); ++k) {
        const bool used = static_cast<int>(k) < channels;
        m_inputs[k]->SetType(used ? kMono : kTemplate);
        m_inputs[k]->SetName(used ? GetAsioOutputChannelName(static_cast<int>(k)) : CString("*not applicable"));
    }
}

float CInstStreamAsioOut::GetBodyHeight() {
    // Eight inputs need 2 * 8 + 3 = 19 units; with few inputs the drop-down's own height plus 2
    // decides.
    return std::max(2.0f * static_cast<float>(m_inputs.size()) + 3.0f, CInstOptionSelector::GetBodyHeight() + 2.0f);
}

// --- Stream code

void CInstStreamAsioOut::BuildCode(TriggerId passId) {
    // The base must run first, as the process and its data area are read right after it.
    IAudioOutputProcessing::BuildCode(passId);
    CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
    if (!process) return;
    const std::uint8_t* data = process->GetDataArea();
    for (int k = 0; k < kChannels; ++k) {
        const float*& address = m_addresses[static_cast<std::size_t>(k)];
        // A null address tells WriteSample to leave the channel alone.
        address = nullptr;
        if (static_cast<std::size_t>(k) >= m_inputs.size() || m_inputs[static_cast<std::size_t>(k)]->GetType() == kTemplate)
            continue;
        const int offset = m_inputs[static_cast<std::size_t>(k)]->R2L_GetOffset(passId);
        // The whole 4-byte float must lie inside the area: with 64 bytes, 60 is the last valid
        // offset. The address points into the process's memory and holds only as long as that
        // does.
        if (data && offset >= 0 && offset <= process->GetDataSize() - 4)
            address = reinterpret_cast<const float*>(data + offset);
    }
}

void CInstStreamAsioOut::Rebuild(TriggerId passId) {
    // Channels without an address are never written by WriteSample, so old samples would otherwise
    // be played again with every block.
    std::fill_n(m_buffers.get(), static_cast<std::size_t>(kChannels) * kFramesPerChannel, 0.0f);
    IAudioOutputProcessing::Rebuild(passId);
    if (GetSynth()) SendTrigger(passId);
}

void CInstStreamAsioOut::WriteSample(std::int32_t index, int channels) {
    // Each channel has its own run of kFramesPerChannel floats: frame 10 of channel 2 goes to 2 *
    // 32768 + 10 = 65546. An index outside the run would land in a neighbouring channel.
    if (index < 0 || index >= kFramesPerChannel) return;
    const int count = std::min(channels, kChannels);
    for (int k = 0; k < count; ++k)
        if (const float* address = m_addresses[static_cast<std::size_t>(k)])
            m_buffers[static_cast<std::size_t>(k) * kFramesPerChannel + static_cast<std::size_t>(index)] = *address;
}

void CInstStreamAsioOut::CopyOutput(float* const* buffers, std::int32_t channels, std::int32_t frames) {
    if (!buffers) return;
    // A negative frame count copies nothing, and one above 32768 is cut to that; frames beyond it
    // in the driver's buffer are left untouched.
    const auto n = static_cast<std::size_t>(std::clamp(frames, std::int32_t{0}, std::int32_t{kFramesPerChannel}));
    const int count = std::min(static_cast<int>(channels), kChannels);
    for (int k = 0; k < count; ++k)
        if (buffers[k]) std::memcpy(buffers[k], GetChannelBuffer(k), n * sizeof(float));
}

// --- Drawing and the mouse

void CInstStreamAsioOut::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInstOptionSelector::Draw(graphics, x, y, zoom, clip);
    DrawAsioPanelButton(graphics, x, y, zoom, m_width, GetBodyHeight(), m_rowsOnLeft != 0, GetSelectedIndex() >= 0);
}

HitRecord* CInstStreamAsioOut::HitTest(float x, float y) {
    // The button exists only with a selection. Its geometry arguments must stay the same here, in
    // Draw and in HandleMouse, or clicks miss what is drawn.
    if (GetSelectedIndex() >= 0 && IsInAsioPanelButton(x, y, m_width, GetBodyHeight(), m_rowsOnLeft != 0)) {
        m_hit.area = -1;
        return &m_hit;
    }
    return CInstOptionSelector::HitTest(x, y);
}

void CInstStreamAsioOut::HandleMouse(MouseMessage* message) {
    if (!message || message->code != MouseMessage::LeftDown) return;
    if (GetSelectedIndex() >= 0 &&
        IsInAsioPanelButton(message->x, message->y, m_width, GetBodyHeight(), m_rowsOnLeft != 0)) {
        ShowAsioControlPanel();
        if (IComponentEngine* synth = GetEngine()) {
            // The control panel may have changed the driver's sample rate.
            synth->Clock().UpdateSampleRateFromDevice(false);
            // New buffer settings take effect only with a restart.
            synth->AudioDevices().StopAsio(false);
            synth->AudioDevices().StartAsio(false);
        }
        // A press on the button must not reach the drop-down as well.
        return;
    }
    CInstOptionSelector::HandleMouse(message);
}
