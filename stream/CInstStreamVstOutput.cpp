/*
 * Links the mono section's code over its data area and, once per sample, moves one float per input
 * from that area into the host's buffers. BuildCode resolves each input's offset to a pointer. The
 * first WriteSample after a link, a new set of host buffers or a changed channel count turns those
 * pointers into a short list of writes, which later samples just run. BuildCode and SetHostBuffers
 * both void the list, since it holds raw pointers into the data area and the host's memory.
 */
#include "stream/CInstStreamVstOutput.h"

#include <algorithm>
#include <memory>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostAudio.h"
#include "core/SynthSessionState.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"

namespace {
constexpr ConnectorTypeId kMono = 6;
// What a channel added since the last link writes over the host's samples.
constexpr float kSilence = 0.0f;
}  // namespace

CInstStreamVstOutput::CInstStreamVstOutput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    if (IComponentEngine* engine = AsEngine(synth)) engine->HostAudio().SetVstOutputStream(this);
}

CInstStreamVstOutput::~CInstStreamVstOutput() {
    if (IComponentEngine* synth = GetEngine()) {
        // The mutex covers both steps, so code that runs under it can't meet a section that is
        // half taken apart.
        CSingleLock audio(&AudioMutex, true);
        synth->HostAudio().ClearVstOutputStream(this);
        FreeCode();
    }
}

void CInstStreamVstOutput::DetachLinks() {
    CInst::DetachLinks();
    if (IComponentEngine* synth = GetEngine()) synth->HostAudio().ClearVstOutputStream(this);
}

void CInstStreamVstOutput::ReattachLinks() {
    if (IComponentEngine* synth = GetEngine()) synth->HostAudio().SetVstOutputStream(this);
    CInst::ReattachLinks();
}

void CInstStreamVstOutput::L2R_StreamReLink(TriggerId passId, WORD) {
    IComponentEngine* synth = GetEngine();
    // A pass may arrive through several inputs; the stored id keeps it to one link.
    if (!synth || synth->Session().IsLoading() || synth->IsDestroying() || passId == m_relinkPass) return;
    m_relinkPass = passId;
    CSingleLock audio(&AudioMutex, true);
    BuildCode(passId);
    RunInitCode();
}

bool CInstStreamVstOutput::L2R_StreamIsActive(TriggerId, WORD) { return true; }

CConnectorBase* CInstStreamVstOutput::AddChannel() {
    if (!GetSynth()) return nullptr;
    const int index = static_cast<int>(m_inputs.size());
    m_inputs.push_back(std::make_unique<CConnectorIn>(this, index, 0, static_cast<std::int16_t>(index)));
    m_inputs.back()->SetType(kMono);
    return m_inputs.back().get();
}

void CInstStreamVstOutput::SetHostBuffers(float** outputs, bool replace) {
    m_hostBuffers = outputs;
    m_replace = replace;
    m_plannedChannels = kUnplanned;
}

void CInstStreamVstOutput::BuildCode(TriggerId passId) {
    IAudioOutputProcessing::BuildCode(passId);
    m_plannedChannels = kUnplanned;
    CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
    if (!process) return;
    const std::uint8_t* data = process->GetDataArea();
    m_channels.assign(m_inputs.size(), nullptr);
    // Room for the largest plan is taken here, so the push_back calls made during a sample don't
    // allocate.
    m_writes.reserve(m_channels.size());
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        const int offset = m_inputs[i]->R2L_GetOffset(passId);
        // The whole float must lie inside the area: with 4096 bytes, offset 4092 is accepted and
        // 4096 leaves the channel null.
        if (offset >= 0 && offset <= process->GetDataSize() - 4)
            m_channels[i] = reinterpret_cast<const float*>(data + offset);
    }
}

void CInstStreamVstOutput::PlanWritesAndWrite(std::int32_t index, int channels) {
    // Stored ahead of the null check, so without host buffers the empty plan stands and later
    // samples write nothing without planning again.
    m_plannedChannels = channels;
    m_writes.clear();
    float** const buffers = m_hostBuffers;
    if (!buffers) return;
    const std::size_t count = std::min(static_cast<std::size_t>(channels > 0 ? channels : 0), m_channels.size());
    for (std::size_t c = 0; c < count; ++c) {
        float* buffer = buffers[c];
        const float* value = m_channels[c];
        // A channel without a value must be silenced when overwriting; when adding, it has nothing
        // to contribute.
        if (!buffer || (!value && !m_replace)) continue;
        m_writes.push_back({value ? value : &kSilence, buffer});
    }
    // The counts now match, so this call goes straight to the writes and doesn't return here.
    CInstStreamVstOutput::WriteSample(index, channels);
}

void CInstStreamVstOutput::WriteSample(std::int32_t index, int channels) {
    // A tail call, so the per-sample path saves no registers.
    if (channels != m_plannedChannels) return PlanWritesAndWrite(index, channels);
    if (m_replace) {
        for (const ChannelWrite& write : m_writes) write.buffer[index] = *write.value;
    } else {
        for (const ChannelWrite& write : m_writes) write.buffer[index] += *write.value;
    }
}
