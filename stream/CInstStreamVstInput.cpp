/*
 * Feeds blocks of host input into mono streams, one output per channel. ReceiveInput stores the
 * block's buffers, index range and output offsets in members whose addresses are bound into the
 * code, and the code then consumes one frame per run. Construction and Start announce the
 * component to the engine's host audio side; Stop and destruction withdraw it.
 */
#include "stream/CInstStreamVstInput.h"

#include <algorithm>
#include <memory>

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthHostAudio.h"

namespace {

constexpr ConnectorTypeId kMono = 6;

// ecx counts the channels down; each sample goes to all four lanes at rbp plus that channel's
// offset, and the index then advances once for all channels. A null buffer pointer or an index
// above the last one skips the copy.
const char* const kHostInputText =
    "__const p_channels;__const p_curIndex;__const p_lastIndex;__const p_buffers;__const p_outOffsetArray;"
    "mov rax,p_buffers;mov rax,[rax];cmp rax,0;jz end;push rbx;push rcx;mov rbx,p_curIndex;mov ebx,[rbx];"
    "mov rcx,p_lastIndex;cmp ebx,[rcx];jg buffercomplete;mov rcx,p_channels;mov ecx,[rcx];push rdx;"
    "next:cmp ecx,0;jle channelscomplete;dec ecx;mov rdx,[rax+8*rcx];fld [rdx+4*rbx];mov rdx,p_outOffsetArray;"
    "mov edx,[rdx+4*rcx];fst [rbp+rdx];fst [rbp+rdx+4];fst [rbp+rdx+8];fstp [rbp+rdx+12];jmp next;"
    "channelscomplete:pop rdx;inc ebx;mov rcx,p_curIndex;mov [rcx],ebx;buffercomplete:pop rcx;pop rbx;end:";

}  // namespace

CInstStreamVstInput::CInstStreamVstInput(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (ObtainCode("CInstStreamVstInput", kHostInputText)) {
        BindConstant("p_channels", &m_channelCount);
        BindConstant("p_curIndex", &m_currentIndex);
        BindConstant("p_lastIndex", &m_lastIndex);
        BindConstant("p_buffers", &m_buffers);
        BindConstant("p_outOffsetArray", m_outputOffsets.data());
    }
    if (IComponentEngine* engine = AsEngine(synth)) engine->HostAudio().SetVstInputStream(this);
}

CInstStreamVstInput::~CInstStreamVstInput() {
    if (IComponentEngine* synth = GetEngine()) synth->HostAudio().ClearVstInputStream(this);
}

// The qualified call runs this class's Start even on a derived object, before the links are
// reattached.
void CInstStreamVstInput::ReattachLinks() {
    CInstStreamVstInput::Start();
    CInst::ReattachLinks();
}

void CInstStreamVstInput::Stop() {
    if (IComponentEngine* synth = GetEngine()) synth->HostAudio().ClearVstInputStream(this);
    CInstStreamBase::Stop();
}

void CInstStreamVstInput::Start() {
    if (IComponentEngine* synth = GetEngine()) synth->HostAudio().SetVstInputStream(this);
    CInstStreamBase::Start();
}

// Appends at the end, so existing channel indices stay as they are. Without a synth nothing is
// added and the result is null.
CConnectorBase* CInstStreamVstInput::AddChannel() {
    if (!GetSynth()) return nullptr;
    const int index = static_cast<int>(m_outputs.size());
    m_outputs.push_back(std::make_unique<CConnectorOut>(this, index, 0, static_cast<std::int16_t>(index)));
    m_outputs.back()->SetType(kMono);
    return m_outputs.back().get();
}

// A negative count sets no limit in ReceiveInput; 0 leaves no channel to copy.
void CInstStreamVstInput::SetInputChannelCount(int count) { m_hostChannelCount = count; }

void CInstStreamVstInput::ReceiveInput(float** inputs, std::int32_t first, std::int32_t frames) {
    int count = std::min(static_cast<int>(m_outputs.size()), kMaxChannels);
    if (m_hostChannelCount >= 0) count = std::min(count, m_hostChannelCount);
    // A channel added since the last allocation has no place in the data yet.
    const std::vector<std::int32_t>& offsets = GetOutputOffsets();
    count = std::min(count, static_cast<int>(offsets.size()));
    m_channelCount = count;
    std::copy_n(offsets.begin(), count, m_outputOffsets.begin());
    // With first 64 and 32 frames the last index is 95; with no frames it is first - 1, so nothing
    // is read.
    m_currentIndex = first;
    // The code reads while the current index is not above the last one: exactly the block's frames.
    m_lastIndex = first + std::max(frames, 0) - 1;
    // Only the pointer is kept, so the inputs must stay valid until the code has read the block.
    m_buffers = inputs;
}
