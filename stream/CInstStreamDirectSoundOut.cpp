#include "stream/CInstStreamDirectSoundOut.h"

#include <algorithm>
#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "stream/CMonoSoundProcess.h"
#include "stream/DeviceOutputListing.h"
#include "stream/DirectSoundStream.h"

namespace {

constexpr ConnectorTypeId kMono = 6;
constexpr int kMaxFrames = CInstStreamDirectSoundOut::kBufferFloats / 2;

std::int16_t ToSample(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::int16_t>(std::trunc(std::clamp(static_cast<double>(value), -1.0, 1.0) * 32767.0));
}

}  // namespace

CInstStreamDirectSoundOut::CInstStreamDirectSoundOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInstOptionSelector(typeId, synth, parent, x, y), m_buffer(std::make_unique<float[]>(kBufferFloats)) {
    m_connectionLine = 0;
    m_outlineColour = 0xff8080ff;
    m_selectedFill = 0xff000080;
    m_rowsOnLeft = 0;
    m_options.clear();
    GetDirectSoundOutputDevices(m_options, m_deviceIds);
    if (CSynth* owner = GetSynth()) {
        {
            CSingleLock audio(&AudioMutex, true);
            owner->SetDirectSoundOutputSelector(this);
        }
        owner->NotifyAudioDeviceListChanged();
    }
    AddToAfterLoadList();
    RegisterWithModule();
}

CInstStreamDirectSoundOut::~CInstStreamDirectSoundOut() {
    // The module's start/stop list must not keep a component that is gone.
    UnregisterFromModule();
    if (CSynth* synth = GetSynth()) {
        CSingleLock audio(&AudioMutex, true);
        if (synth->GetDirectSoundOutputSelector() == this) synth->SetDirectSoundOutputSelector(nullptr);
        FreeCode();
    }
}

void CInstStreamDirectSoundOut::DetachLinks() {
    CInst::DetachLinks();
    CInstStreamDirectSoundOut::Stop();
    UnregisterFromModule();
}

void CInstStreamDirectSoundOut::ReattachLinks() {
    CInst::ReattachLinks();
    CInstStreamDirectSoundOut::Start();
    RegisterWithModule();
}

void CInstStreamDirectSoundOut::Start() {
    CSynth* synth = GetSynth();
    if (!synth) return;
    {
        CSingleLock audio(&AudioMutex, true);
        synth->SetDirectSoundOutputSelector(this);
    }
    if (synth->HasDirectSoundDevice()) synth->StartDirectSound();
    synth->NotifyAudioDeviceListChanged();
    synth->RefreshEngine(true, false, false);
    synth->UpdateSampleRateFromDevice(false);
}

void CInstStreamDirectSoundOut::Stop() {
    CSynth* synth = GetSynth();
    if (!synth || synth->GetDirectSoundOutputSelector() != this) return;
    {
        CSingleLock audio(&AudioMutex, true);
        synth->SetDirectSoundOutputSelector(nullptr);
    }
    // Withdrawn first, so that the restart of a stop does not open this component's device again.
    if (synth->GetDirectSoundInputDeviceIndex() < 0) synth->StopDirectSound(false);
    synth->GetCpuLoadMeter().Reset();
    synth->UpdateSampleRateFromDevice(false);
    synth->NotifyAudioDeviceListChanged();
}

void CInstStreamDirectSoundOut::OnLoaded() {
    CInst::OnLoaded();
    L2R_ReLink(NextTriggerId(), 0);
}

// --- Selection

void CInstStreamDirectSoundOut::SelectOption(int i, bool) {
    CSynth* synth = GetSynth();
    if (synth && synth->IsLoading() && !GetPreferences().m_allowStartAudio) return;
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        SetSelectedIndex(i);
        if (synth) {
            synth->StartDirectSound();
            synth->RebuildStreamCode();
            synth->UpdateSampleRateFromDevice(false);
        }
    }
    SendTrigger(NextTriggerId());
}

void CInstStreamDirectSoundOut::DeselectOption(int i) {
    if (i >= 0 && i < static_cast<int>(m_options.size())) {
        CInstOptionSelector::DeselectOption(i);
        if (CSynth* synth = GetSynth()) {
            synth->StopDirectSound(false);
            synth->GetCpuLoadMeter().Reset();
            synth->UpdateSampleRateFromDevice(false);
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

void CInstStreamDirectSoundOut::SendTrigger(TriggerId id) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

// --- Stream code

CString CInstStreamDirectSoundOut::R2L_GetString(TriggerId id, WORD) {
    return DeviceOutputListing(*this, *this, GetSelectedIndex() >= 0, id);
}

void CInstStreamDirectSoundOut::L2R_StreamReLink(TriggerId passId, WORD) {
    CSynth* synth = GetSynth();
    if (!synth || GetSelectedIndex() < 0 || synth->UpdateDepth() > 0 || passId == m_relinkPass) return;
    m_relinkPass = passId;
    {
        CSingleLock audio(&AudioMutex, true);
        BuildCode(passId);
        RunInitCode();
    }
    SendTrigger(synth->TriggerCounter());
}

void CInstStreamDirectSoundOut::L2R_ReLink(TriggerId id, WORD) {
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    const TriggerId next = NextTriggerId();
    for (const auto& input : m_inputs) input->R2L_SetInOutType(next, kMono);
}

bool CInstStreamDirectSoundOut::L2R_StreamIsActive(TriggerId, WORD) { return GetSelectedIndex() >= 0; }

void CInstStreamDirectSoundOut::BuildCode(TriggerId passId) {
    IAudioOutputProcessing::BuildCode(passId);
    CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
    if (!process || !process->GetDataArea()) return;
    const std::uint8_t* data = process->GetDataArea();
    auto address = [&](std::size_t k) -> const float* {
        if (k >= m_inputs.size()) return nullptr;
        const int offset = m_inputs[k]->R2L_GetOffset(passId);
        return offset >= 0 && offset <= process->GetDataSize() - 4 ? reinterpret_cast<const float*>(data + offset)
                                                                   : nullptr;
    };
    m_left = address(0);
    m_right = address(1);
}

void CInstStreamDirectSoundOut::Rebuild(TriggerId passId) {
    IAudioOutputProcessing::Rebuild(passId);
    if (GetSynth()) SendTrigger(passId);
}

void CInstStreamDirectSoundOut::WriteSample(std::int32_t index, int) {
    if (index < 0 || index >= kMaxFrames) return;
    m_buffer[2 * static_cast<std::size_t>(index)] = m_left ? *m_left : 0.0f;
    m_buffer[2 * static_cast<std::size_t>(index) + 1] = m_right ? *m_right : 0.0f;
}

void CInstStreamDirectSoundOut::WriteOutput(std::int16_t* samples, std::int32_t frames) {
    if (!samples || frames <= 0) return;
    const int count = 2 * std::min(frames, kMaxFrames);
    for (int k = 0; k < count; ++k) samples[k] = ToSample(m_buffer[static_cast<std::size_t>(k)]);
}
