#pragma once
// Machine code read back by an independent decoder (capstone), so byte expectations are written
// as instructions rather than restated from our own tables.
#include <capstone/capstone.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm::test {

// The decoder's text of all instructions in the bytes, joined by "; "; "<undecoded>" when some
// bytes do not form whole instructions.
inline std::string Decode(const std::uint8_t* data, std::size_t length, bool x86_64) {
    csh handle;
    if (cs_open(CS_ARCH_X86, x86_64 ? CS_MODE_64 : CS_MODE_32, &handle) != CS_ERR_OK) return "<no decoder>";
    cs_insn* instructions = nullptr;
    const std::size_t count = cs_disasm(handle, data, length, 0, 0, &instructions);
    std::string text;
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += "; ";
        text += instructions[i].mnemonic;
        if (instructions[i].op_str[0]) text += std::string(" ") + instructions[i].op_str;
        consumed += instructions[i].size;
    }
    if (count) cs_free(instructions, count);
    cs_close(&handle);
    if (consumed != length) text += " <undecoded>";
    return text;
}

}  // namespace qm::test
