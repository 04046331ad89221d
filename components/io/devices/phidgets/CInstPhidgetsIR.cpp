/*
 * Bridges infrared events from the phidget21 library to the component's outputs, and sends learned
 * codes back out. The static handlers run on the library's thread, check the buffer and reach the
 * component through WithComponent; OnCode turns the bytes into text there and only posts events.
 * HandleSyncEvent then stores each value and fires its output, so m_code, m_learned and m_repeats
 * are not written by the library's thread. Sending runs the other way: a trigger on input 3 pulls
 * the text of input 2, parses it and hands bytes and record to the library.
 */
#include "components/io/devices/phidgets/CInstPhidgetsIR.h"

#include <algorithm>
#include <limits>

#include "components/io/devices/phidgets/PhidgetsIrCode.h"
#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kTextIn = 2;
constexpr WORD kSendIn = 3;
constexpr WORD kCodeOut = 1;
constexpr WORD kLearnedOut = 2;
constexpr WORD kRepeatOut = 3;

// The library's lengths are not trusted further than its longest code.
bool Bounded(const unsigned char* data, int length) {
    // A null pointer passes only with length 0, so the code that formats the bytes never has a
    // null buffer to read from.
    return length >= 0 && length <= kPhidgetsIrMaxCodeBytes && (data || length == 0);
}

}  // namespace

CInstPhidgetsIR::CInstPhidgetsIR(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsIR::~CInstPhidgetsIR() { ForgetSelf(); }

void CInstPhidgetsIR::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetIR_create(&m_handle);
}

void CInstPhidgetsIR::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) {
        library->CPhidgetIR_set_OnCode_Handler(m_handle, &CodeHandler, HandlerUser());
        library->CPhidgetIR_set_OnLearn_Handler(m_handle, &LearnHandler, HandlerUser());
    }
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsIR::CodeHandler(PhidgetHandle, void* user, unsigned char* data, int length, int, int repeat) {
    if (!Bounded(data, length)) return 0;
    WithComponent<CInstPhidgetsIR>(user, [=](CInstPhidgetsIR& ir) { ir.OnCode(data, length, repeat, nullptr); });
    return 0;
}

int CInstPhidgetsIR::LearnHandler(PhidgetHandle, void* user, unsigned char* data, int length, PhidgetIRCodeInfo* info) {
    // A call with no record is dropped here, because OnCode takes a null record to mean a plain
    // received code.
    if (!Bounded(data, length) || !info) return 0;
    WithComponent<CInstPhidgetsIR>(user, [=](CInstPhidgetsIR& ir) { ir.OnCode(data, length, 0, info); });
    return 0;
}

bool CInstPhidgetsIR::AcceptDeviceId(int deviceId) { return deviceId == 77; }

// Formats before posting, so the events carry text and not the library's buffer. A learned code
// also updates output 1 but leaves the repeat count alone; a received one posts its repeat value
// instead.
void CInstPhidgetsIR::OnCode(const unsigned char* data, int length, int repeat, const PhidgetIRCodeInfo* info) {
    PostSyncEvent(std::make_unique<SyncEventString>(CString(PhidgetsIrHex(data, length)), kCodeTag));
    if (info)
        PostSyncEvent(std::make_unique<SyncEventString>(CString(PhidgetsIrLearnedText(data, length, *info)), kLearnedTag));
    else
        PostSyncEvent(std::make_unique<SyncEventInt>(repeat, kRepeatTag));
}

std::int32_t CInstPhidgetsIR::R2L_GetInt(TriggerId, WORD index) { return index == kRepeatOut ? m_repeats : 0; }

CString CInstPhidgetsIR::R2L_GetString(TriggerId, WORD index) {
    if (index == kCodeOut) return m_code;
    if (index == kLearnedOut) return m_learned;
    return CString();
}

void CInstPhidgetsIR::Transmit() {
    const Phidget21Functions* library = Library();
    if (!library) return;
    PhidgetsIrCode code;
    // Text that does not parse sends nothing and leaves no trace on the outputs.
    if (!ParsePhidgetsIrText(InputAt(kTextIn)->R2L_GetString(NextTriggerId()).View(), code)) return;
    // The library reads as many bytes as the record's bit count says: never fewer than its
    // longest code are handed over.
    code.data.resize(std::max<std::size_t>(code.data.size(), kPhidgetsIrMaxCodeBytes), 0);
    library->CPhidgetIR_Transmit(m_handle, code.data.data(), &code.info);
}

void CInstPhidgetsIR::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    // Only input 3 sends; new text on input 2 just waits there until the next send reads it.
    if (index == kSendIn && GetSynth() && IsAttached()) Transmit();
}

void CInstPhidgetsIR::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    if (tag == kCodeTag && event->GetString()) {
        m_code = *event->GetString();
        Fire(kCodeOut);
        return;
    }
    if (tag == kLearnedTag && event->GetString()) {
        m_learned = *event->GetString();
        Fire(kLearnedOut);
        return;
    }
    // Reports add up: 0, 1, 1 give counts of 0, 1, 2, and the next report of 0 or less starts
    // again at 0.
    if (tag == kRepeatTag && event->GetInt()) {
        const std::int32_t repeat = *event->GetInt();
        // A held key's count stops at the largest int rather than wrapping.
        m_repeats = repeat <= 0 ? 0
                                : static_cast<std::int32_t>(std::min<std::int64_t>(
                                      std::int64_t{m_repeats} + repeat, std::numeric_limits<std::int32_t>::max()));
        Fire(kRepeatOut);
        return;
    }
    CInstPhidgets::HandleSyncEvent(event);
}
