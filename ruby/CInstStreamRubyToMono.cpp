/*
 * Plays Ruby's samples as audio through a ring shared by two sides. The assembled code reads one
 * sample at m_readCounter for each audio sample and advances it, while T_Event writes Frames or
 * Arrays ahead of that position. OnBlockStart tracks the largest block, which sets how far ahead,
 * and without inputs also posts the frame count to Ruby as a request. Start and Stop enter and
 * leave the engine's list of buffered inputs.
 */
#include "ruby/CInstStreamRubyToMono.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/FamilyServices.h"
#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"
#include "platform/StringUtils.h"
#include "ruby/CTimedEventValue.h"

namespace {

constexpr char kCodeKey[] = "CInstStreamRubyToMono";
// One sample goes to all four lanes of out0. The mask 8191 is kRingLength - 1 and must change with
// it; it takes 8191 + 1 back to 0.
constexpr char kPlayingText[] =
    "__const p_counter;__const p_buffer;mov rax,p_counter;mov eax,[rax];and eax,8191;push rcx;mov rcx,p_buffer;"
    "fld [rax*4+rcx];fst out0[0];fst out0[1];fst out0[2];fstp out0[3];inc eax;and eax,8191;mov rcx,p_counter;"
    "mov [rcx],eax;pop rcx;";

// The pulls' sample positions.
constexpr int kFirstSample = 0;
constexpr int kProbeSample = 200;

// The negated test also catches NaN, for which, as for values out of range, the cast would be
// undefined. Otherwise the fraction is dropped: -3.9 gives -3.
std::int32_t Truncated(float sample) {
    if (!(std::fabs(sample) < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(sample);
}

}  // namespace

CInstStreamRubyToMono::CInstStreamRubyToMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    CTimedEventValue::ReserveStorage();
    if (!TakeCachedCode(kCodeKey)) LoadOrAssembleCode(kCodeKey, kPlayingText);
    if (GetCodeUnit()) {
        BindConstant("p_counter", &m_readCounter);
        BindConstant("p_buffer", m_ring);
    }
    RegisterBufferedInput();
}

CInstStreamRubyToMono::~CInstStreamRubyToMono() {
    if (!IsSynthBeingDestroyed()) UnregisterBufferedInput();
}

CString CInstStreamRubyToMono::GetCaption() { return ResourceString(GetInputCount() == 0 ? 25168 : 25166); }

CString CInstStreamRubyToMono::GetDescription() { return ResourceString(GetInputCount() == 0 ? 25169 : 25167); }

void CInstStreamRubyToMono::RegisterBufferedInput() {
    IComponentEngine* synth = GetEngine();
    // The constructor, Start and ReattachLinks all come here; the flag keeps the component from
    // being listed twice.
    if (!synth || m_registered) return;
    synth->Listeners().AddBufferedInput(this);
    m_registered = true;
}

void CInstStreamRubyToMono::UnregisterBufferedInput() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !m_registered) return;
    synth->Listeners().RemoveBufferedInput(this);
    m_registered = false;
}

void CInstStreamRubyToMono::Start() {
    RegisterBufferedInput();
    CInstStreamBase::Start();
}

void CInstStreamRubyToMono::Stop() {
    UnregisterBufferedInput();
    CInstStreamBase::Stop();
}

void CInstStreamRubyToMono::ReattachLinks() {
    Start();
    CInstStreamBase::ReattachLinks();
}

// The relaxed load gives a whole value but does not order the ring's contents with it.
std::int32_t CInstStreamRubyToMono::GetReadCounter() const {
    // The code writes it on the audio thread.
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(m_readCounter)).load(std::memory_order_relaxed);
}

void CInstStreamRubyToMono::OnBlockStart(int frames) {
    // This only grows, so a short block does not pull later samples closer to the read position.
    m_largestBlock = std::max(m_largestBlock, static_cast<std::int32_t>(frames));
    IComponentEngine* synth = GetEngine();
    CConnectorOut* output = OutputAt(0);
    if (!synth || GetInputCount() != 0 || !output) return;
    std::unique_ptr<CTimedEventBase> request = MakeIntegerValueEvent(*this, frames);
    request->time = synth->GetEventTime();
    request->output = output;
    synth->PostTimedEvent(std::move(request));
}

std::int32_t CInstStreamRubyToMono::PlacementFor(std::int32_t n) const {
    // With counter 100, largest block 256 and n 512 the sum is -156; % keeps the sign, so adding
    // the length gives 8036. The samples then end just before slot 356, which is 100 + 256.
    std::int64_t p = static_cast<std::int64_t>(GetReadCounter()) + m_largestBlock - n;
    p %= m_ringLength;
    if (p < 0) p += m_ringLength;
    return static_cast<std::int32_t>(p);
}

void CInstStreamRubyToMono::T_Event(CTimedEventBase* event, WORD index) {
    if (index != 0 || !event || event->GetKind() != CTimedEventValue::kKind) return;
    const auto* value = dynamic_cast<const CTimedEventValue*>(event);
    if (!value) return;
    const float* samples = nullptr;
    std::int32_t count = 0;
    if (value->ReadFrameSamples(samples, count)) {
        const std::int32_t n = std::clamp(count, 0, m_ringLength);
        const std::int32_t p = PlacementFor(n);
        // The copy splits at the ring's end: for p 8036 and n 512, 156 samples go there and 356 to
        // the start.
        const std::int32_t first = std::min(n, m_ringLength - p);
        std::copy(samples, samples + first, m_ring + p);
        std::copy(samples + first, samples + n, m_ring);
    } else if (value->rubyArray) {
        const std::vector<float>& elements = *value->rubyArray;
        // A longer Array loses its tail, since only the first 8192 elements are taken.
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(elements.size(), kRingLength));
        m_writeIndex = PlacementFor(n);
        for (std::int32_t k = 0; k < n; ++k) {
            m_ring[m_writeIndex] = elements[static_cast<std::size_t>(k)];
            if (++m_writeIndex == m_ringLength) m_writeIndex = 0;
        }
    }
}

// Reads fixed slots, not the playing position: slot 0 for index 2, slot 200 otherwise.
float CInstStreamRubyToMono::R2L_GetFloat(TriggerId, WORD index) {
    return m_ring[index == 2 ? kFirstSample : kProbeSample];
}

std::int32_t CInstStreamRubyToMono::R2L_GetInt(TriggerId, WORD index) {
    if (index == 1) return GetReadCounter();
    return Truncated(m_ring[index == 2 ? kFirstSample : kProbeSample]);
}
