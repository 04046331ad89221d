#pragma once
// Reading a board module's reply: a text of hexadecimal digits, fields counted in digits from the
// left.
#include <cstdint>

#include "platform/mfc/CString.h"

namespace ClawReply {

// The value of the digits at..at+count-1; 0 where they are missing or not hexadecimal.
std::int32_t Field(const CString& reply, int at, int count);
// A 16-bit reading centred on 0x8000 as a signed value: 0x8000 and 0x7FFF read 0, 0x0000 reads
// -32767 and 0xFFFF reads 32767.
std::int32_t CenteredWord(std::int32_t word);

}  // namespace ClawReply
