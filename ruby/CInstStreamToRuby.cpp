/*
 * Captures audio for Ruby. The assembled code stores each input sample in m_ring and advances
 * m_writeCounter; SendFrame copies the newest samples into a block from m_feed and posts it with
 * the feed's Frame. OnBlockEnd triggers this for one type, a number arriving in T_Event does for
 * requests.
 */
#include "ruby/CInstStreamToRuby.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "platform/StringUtils.h"
#include "ruby/CTimedEventValue.h"

namespace {

constexpr char kCodeKey[] = "CInstStreamToRuby";

// The sample is stored before the counter moves, so the counter names the next slot to write,
// which is also the oldest sample. The mask comes out as 4095 and keeps it within the ring.
std::string RecordingText() {
    char wrap[32];
    std::snprintf(wrap, sizeof wrap, "and eax,%d;", CInstStreamToRuby::kRingLength - 1);
    return std::string("__const p_buffer;__const p_counter;push rcx;mov rax,p_counter;mov eax,[rax];fld in0[0];"
                       "mov rcx,p_buffer;fstp [rcx+rax*4];inc eax;") +
           wrap + "mov rcx,p_counter;mov [rcx],eax;pop rcx;";
}

}  // namespace

CInstStreamToRuby::CInstStreamToRuby(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamValueEndPoint(typeId, synth, parent, x, y),
      m_feed(StreamFrameFeed::Open(kRingLength)),
      m_ring(std::make_unique<float[]>(kRingLength)) {
    CTimedEventValue::ReserveStorage();
    if (!TakeCachedCode(kCodeKey)) LoadOrAssembleCode(kCodeKey, RecordingText());
    if (GetCodeUnit()) {
        BindConstant("p_buffer", m_ring.get());
        BindConstant("p_counter", &m_writeCounter);
    }
    RegisterEndPoint();
    RegisterWithModule();
}

CInstStreamToRuby::~CInstStreamToRuby() {
    UnregisterEndPoint();
    // The Frame's root goes before the ring; blocks still in flight are freed when let go.
    m_feed.reset();
    UnregisterFromModule();
}

CString CInstStreamToRuby::GetCaption() { return ResourceString(23516); }

CString CInstStreamToRuby::GetDescription() { return ResourceString(GetInputCount() < 2 ? 23515 : 23514); }

// Goes straight to CInstStreamBase's answer, past the direct base class.
bool CInstStreamToRuby::L2R_StreamIsActive(TriggerId passId, WORD index) {
    return CInstStreamBase::L2R_StreamIsActive(passId, index);
}

void CInstStreamToRuby::OnBlockEnd(int frames) {
    if (GetTypeId() == kTypeId) SendFrame(frames);
}

// Only a Ruby Fixnum on input 1 counts; other values are ignored.
void CInstStreamToRuby::T_Event(CTimedEventBase* event, WORD index) {
    if (index != 1 || !event || event->GetKind() != CTimedEventValue::kKind) return;
    const auto* value = dynamic_cast<const CTimedEventValue*>(event);
    std::int64_t n = 0;
    if (value && RubyFixnumValue(value->value, n)) SendFrame(n);
}

void CInstStreamToRuby::L2R_ReLink(TriggerId, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_SetInOutType(NextTriggerId(), connector_types::kMono);
}

void CInstStreamToRuby::SendFrame(std::int64_t n) {
    IComponentEngine* synth = GetEngine();
    CConnectorOut* output = OutputAt(0);
    if (n < 1 || !synth || !output) return;
    // Capped while still 64 bits wide, so a huge request cannot overflow the narrowing.
    const auto c = static_cast<std::int32_t>(std::min<std::int64_t>(n, kRingLength));
    // Read once, because the audio code moves the counter and both pieces below must agree on it.
    const std::int32_t w = m_writeCounter;
    // A negative start means the samples wrap. With w 100 and c 256, d is -156: 156 samples from
    // slot 3940, then 100 from slot 0. With w 300, d is 44 and one piece is enough.
    const std::int32_t d = w - c;
    FrameBlockRef block = d < 0 ? m_feed->Fill(m_ring.get() + d + kRingLength, -d, m_ring.get(), w)
                                : m_feed->Fill(m_ring.get() + d, c, nullptr, 0);
    auto event = std::make_unique<CTimedEventValue>(this);
    event->time = synth->GetEventTime();
    event->output = output;
    event->outputIndex = 0;
    event->value = m_feed->GetFrame();
    // The event takes over the reference, so the block stays held while the event is queued.
    event->streamFrame = std::move(block);
    synth->PostTimedEvent(std::move(event));
}
