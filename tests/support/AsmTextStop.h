#pragma once
// Test fixture: where the assembler (target x86-64) stops reading a text, read from the error
// line it writes: -1 when it reads the text whole (up to its first zero character).
#include <cstring>
#include <string>
#include <string_view>

#include "asm/Assembler.h"
#include "support/CapturingMessageSink.h"

namespace qm::test {

inline int AsmAssemblerStop(const std::string& text) {
    CapturingMessageSink sink;
    if (ParseAsmText(CString(text.c_str()))) return -1;
    constexpr std::string_view prefix = "ASM Code Error near: ";
    const std::string line = sink.DebugText();
    if (line.size() < prefix.size() + 2 || line.compare(0, prefix.size(), prefix) != 0) return -3;
    const std::size_t rest = line.size() - prefix.size() - 2;
    return int(std::strlen(text.c_str()) - rest);
}

}  // namespace qm::test
