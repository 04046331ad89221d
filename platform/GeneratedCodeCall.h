#pragma once
// The one way into generated machine code. The code follows the Windows x64 convention (rcx =
// sample counter, rdx = data area) and expects 53-bit x87 precision; the caller's registers, x87
// control word and SSE control/status are the same afterwards whatever the code did to them.
#include <cstdint>

namespace qm {

void CallGeneratedCode(const void* code, std::int32_t sampleCounter, void* dataArea);

}  // namespace qm
