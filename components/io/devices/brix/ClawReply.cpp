/*
 * Decodes the digit fields and centred words that the claw modules find in their replies.
 */
#include "components/io/devices/brix/ClawReply.h"

#include "components/values/HexText.h"

std::int32_t ClawReply::Field(const CString& reply, int at, int count) {
    const std::string_view digits = reply.View();
    // Checked first because substr throws when the start lies past the end; a count that runs past
    // the end is merely cut short.
    if (at < 0 || static_cast<std::size_t>(at) >= digits.size()) return 0;
    return HexTextToInt(digits.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count)));
}

std::int32_t ClawReply::CenteredWord(std::int32_t word) {
    // Flipping the top bit moves the centre to 0: 0x8005 gives 5, while 0x7FFE gives 65534 and
    // then -1.
    const std::int32_t v = (word & 0xFFFF) ^ 0x8000;
    // The module's scale is symmetric: it subtracts 65535, not 65536.
    return v > 32767 ? v - 65535 : v;
}
