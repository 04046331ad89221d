// Colours arbitrary text as assembler text. Every span lies inside the text (up to its first zero
// character) and before the stop, is never shorter than empty, two passes give the same spans,
// and the colouring stops exactly where the x86-64 assembler's reading of the same text stops.
#include <cstdint>
#include <cstring>
#include <string>

#include "asm/AsmFormat.h"
#include "fuzz/FuzzSupport.h"
#include "support/AsmTextStop.h"

using qm::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int length = int(std::strlen(text.c_str()));
    ColourSpanList first, second;
    const int stop = FormatAsmCode(text, first);
    Require(stop == -1 || (stop >= 0 && stop < length));
    const int end = stop == -1 ? length : stop;
    for (const ColourSpan& span : first)
        Require(span.start >= 0 && span.start <= end && span.end >= span.start - 1 && span.end < end);
    Require(FormatAsmCode(text, second) == stop && first == second);
    Require(qm::test::AsmAssemblerStop(text) == stop);
    return 0;
}
