/*
 * Generates code that writes lane 0 of each channel into one buffer, ring after ring, with a
 * single counter for all channels. Two control inputs follow the channel inputs: the first sets
 * the ring length, the second takes a snapshot. A snapshot copies the buffer under the audio mutex
 * and unrolls the rings into the output arrays after releasing it.
 */
#include "stream/CInstStreamToFloatArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/StringUtils.h"

namespace {

std::string RecordingText(int channels) {
    std::string text =
        "__const p_buffer;__const p_counter;__const p_nSamples;push rbx;push rcx;push rdx;mov rbx,p_counter;"
        "mov rcx,p_buffer;mov rdx,p_nSamples;mov eax,[rbx];push rax;";
    // Channel c writes float counter + c * length: at length 1024 and counter 5, channel 1 writes
    // float 1029. The rings are packed by the current length, not by kMaxLength.
    for (int c = 0; c < channels; ++c) {
        char piece[64];
        std::snprintf(piece, sizeof piece, "fld in%d[0];fstp [rcx+eax*4];add eax,[rdx];", c);
        text += piece;
    }
    // The push before the loop saved the counter, since eax was moved on from ring to ring. It
    // wraps to 0 only when it equals the length exactly.
    text += "pop rax;inc eax;cmp eax,[rdx];jnz skipReset;xor eax,eax;skipReset:mov [rbx],eax;pop rdx;pop rcx;pop rbx;";
    return text;
}

}  // namespace

// The text differs with the channel count, so each count needs its own key.
std::string CInstStreamToFloatArray::CodeKey(int channels) {
    char key[48];
    std::snprintf(key, sizeof key, "CInstStreamToFloatArray%d", channels);
    return key;
}

// All inputs but the last two are channels: three inputs give one channel, ten give eight.
CInstStreamToFloatArray::CInstStreamToFloatArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                 WORD y)
    : CInstStreamValueEndPoint(typeId, synth, parent, x, y),
      m_channels(std::clamp(static_cast<int>(GetInputCount()) - 2, 1, kMaxChannels)) {
    const std::size_t floats = static_cast<std::size_t>(m_channels) * kMaxLength;
    m_live = std::make_unique<float[]>(floats);
    m_copy = std::make_unique<float[]>(floats);
    for (int c = 0; c < m_channels; ++c) m_arrays[c].assign(kInitialLength, 0.0f);
    const std::string key = CodeKey(m_channels);
    if (!TakeCachedCode(key)) LoadOrAssembleCode(key, RecordingText(m_channels));
    if (GetCodeUnit()) {
        BindConstant("p_buffer", m_live.get());
        BindConstant("p_counter", &m_counter);
        BindConstant("p_nSamples", &m_length);
    }
    RegisterEndPoint();
    AddToAfterLoadList();
    RegisterWithModule();
}

CInstStreamToFloatArray::~CInstStreamToFloatArray() {
    UnregisterEndPoint();
    UnregisterFromModule();
}

CString CInstStreamToFloatArray::GetCaption() { return ResourceString(23513); }

CString CInstStreamToFloatArray::GetDescription() {
    return m_channels == 1 ? ResourceString(23512) : ResourceString(23511, m_channels);
}

void CInstStreamToFloatArray::L2R_TriggerId(TriggerId id, WORD index) {
    RefreshTriggerId(id);
    if (index == m_channels + 1) {
        Snapshot(id);
    } else if (index == m_channels) {
        SetLength(id);
    }
}

void CInstStreamToFloatArray::OnLoaded() {
    CInstStreamValueEndPoint::OnLoaded();
    SetLength(NextTriggerId());
}

// An unlinked length input reads as 0 and is clamped to 1, so a ring is never empty.
void CInstStreamToFloatArray::SetLength(TriggerId id) {
    CConnectorIn* in = InputAt(m_channels);
    const std::int32_t n = std::clamp(in ? in->R2L_GetInt(id) : 0, 1, kMaxLength);
    for (int c = 0; c < m_channels; ++c) m_arrays[c].resize(static_cast<std::size_t>(n));
    // The code tests the counter for equality only; one left above a shortened length would run on
    // past the rings, so both change in one hold.
    CSingleLock audio(&AudioMutex, GetSynth() != nullptr);
    m_counter = 0;
    m_length = n;
}

void CInstStreamToFloatArray::Snapshot(TriggerId id) {
    std::int32_t length = 0;
    std::int32_t written = 0;
    {
        CSingleLock audio(&AudioMutex, GetSynth() != nullptr);
        length = m_length;
        written = m_counter;
        std::memcpy(m_copy.get(), m_live.get(), sizeof(float) * static_cast<std::size_t>(length) * m_channels);
    }
    for (int c = 0; c < m_channels; ++c) {
        const float* ring = m_copy.get() + static_cast<std::size_t>(c) * length;
        std::vector<float>& out = m_arrays[c];
        out.resize(static_cast<std::size_t>(length));
        // The slot at the counter is overwritten next, so it is the oldest: with length 4 and
        // counter 1, slots 1, 2, 3 come first and slot 0 last.
        std::copy(ring + written, ring + length, out.begin());
        std::copy(ring, ring + written, out.begin() + (length - written));
    }
    // Sending starts after all arrays are filled, so a receiver that reads several outputs gets
    // the same moment from each.
    for (std::size_t i = 0; i < GetOutputCount(); ++i)
        if (CConnectorOut* out = OutputAt(static_cast<int>(i))) out->Send(id);
}

std::vector<float>* CInstStreamToFloatArray::R2L_GetFloatArray(TriggerId, WORD index) {
    return index < m_channels ? &m_arrays[index] : nullptr;
}
