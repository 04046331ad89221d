/*
 * Turns a trigger on input 3 into one command, a mode byte followed by a payload whose form
 * depends on the mode.
 */
#include "components/io/devices/brix/CInstBrix8x8LED.h"

#include "components/io/devices/CInstBrixel.h"

namespace {

constexpr std::size_t kMaxText = 60;
constexpr std::size_t kRowDigits = 16;

}  // namespace

void CInstBrix8x8LED::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (index != 3 || !IsBound()) return;
    const CString full = InputString(2, id);
    if (full.IsEmpty()) return;
    // Cut before the mode is looked at, so the length byte of the scrolling form counts at most
    // 60.
    const CString text(full.View().substr(0, kMaxText));
    const std::int32_t mode = InputInt(1, id);
    CString data = CInstBrixel::ByteToHex(mode);
    // Mode 2 passes its digits on unconverted.
    if (mode == 1)
        data += CInstBrixel::TextToHex(CString(text.View().substr(0, 1)));
    else if (mode == 2)
        data += CString(text.View().substr(0, kRowDigits));
    else
        data += CInstBrixel::ByteToHex(text.GetLength()) + CInstBrixel::TextToHex(text);
    SendCommand(data);
}
