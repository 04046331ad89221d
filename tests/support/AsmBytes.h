#pragma once
// Assembles a text and gives a stage buffer's bytes as upper-case hex ("03 C3"), so byte
// expectations read like a listing.
#include <cstdint>
#include <memory>
#include <string>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"

namespace qm::test {

inline std::string HexBytes(const std::uint8_t* data, int length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < length; ++i) {
        if (i) text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

inline std::string StageHex(const CompiledCodeUnit& unit, int buffer) {
    return HexBytes(unit.GetStageData(buffer), unit.GetStageLength(buffer));
}

// The bytes of buffer 1, where code before any stage directive goes; "failed" when the unit is.
inline std::string AssembleHex(const char* text, std::int32_t targetMode = AsmTargetX86_64) {
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, targetMode);
    if (unit->IsFailed()) return "failed";
    return StageHex(*unit, 1);
}

}  // namespace qm::test
