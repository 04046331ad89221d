/*
 * Pulls the text of input 0 on a trigger of input 1, has ParseSysex turn it into a framed byte
 * block and hands that block to a message sent through output 0.
 */
#include "components/midiaudio/CInstMidiStringToSysex.h"

#include <cctype>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/MidiMessage.h"

namespace {

// Only pair is converted to upper case, so expected must already be upper case.
bool PairIs(const char* pair, const char* expected) {
    return std::toupper(static_cast<unsigned char>(pair[0])) == expected[0] &&
           std::toupper(static_cast<unsigned char>(pair[1])) == expected[1];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Leading blanks skipped, then digits until the first that is not one; -1 when there is none.
int ReadHexPair(const char* pair) {
    // Both " A" and "A " give 10, while "G1" gives -1 because its first character is no digit.
    int i = 0;
    while (i < 2 && std::isspace(static_cast<unsigned char>(pair[i]))) ++i;
    int value = -1;
    for (; i < 2 && HexDigit(pair[i]) >= 0; ++i) value = (value < 0 ? 0 : value * 16) + HexDigit(pair[i]);
    return value;
}

}  // namespace

std::unique_ptr<BYTE[]> CInstMidiStringToSysex::ParseSysex(const CString& pulled, std::uint32_t& length) {
    const int pulledLength = pulled.GetLength();
    const char* raw = pulled.GetString();
    CString text;
    // The frame is looked for in the first and last two characters alone. Empty text becomes
    // "F0F7", so length is at least 2 and the two frame writes below stay inside the block.
    if (pulledLength < 2 || !PairIs(raw, "F0")) text = "F0";
    text += pulled;
    if (pulledLength < 2 || !PairIs(raw + pulledLength - 2, "F7")) text += "F7";

    length = static_cast<std::uint32_t>(text.GetLength() / 2);
    auto bytes = std::make_unique<BYTE[]>(length);
    const char* chars = text.GetString();
    int previous = 0;
    for (std::uint32_t j = 0; j < length; ++j) {
        const int value = ReadHexPair(chars + 2 * j);
        if (value >= 0) previous = value;
        bytes[j] = static_cast<BYTE>(previous);
    }
    // An odd number of digits shifts the closing F7 across two pairs, so the frame is written once
    // more: "123" becomes "F0123F7", is read as F0 12 3F, and its last byte is then set to F7.
    bytes[0] = 0xF0;
    bytes[length - 1] = 0xF7;
    return bytes;
}

void CInstMidiStringToSysex::L2R_TriggerId(TriggerId, WORD index) {
    CConnectorIn* input = InputAt(0);
    CConnectorOut* output = OutputAt(0);
    if (index != 1 || !input || !output) return;
    std::uint32_t length = 0;
    std::unique_ptr<BYTE[]> bytes = ParseSysex(input->R2L_GetString(NextTriggerId()), length);
    MidiMessage message;
    message.InitSysex(std::move(bytes), length);
    output->L2R_Midi(NextTriggerId(), &message);
}
