// Colours arbitrary text as DSP code. Every span lies inside the text (up to its first zero
// character) and is never shorter than empty, two passes give the same spans, and the colouring
// stops exactly where the translator's reading of the same text stops.
#include <cstdint>
#include <cstring>
#include <string>

#include "dsp/DspFormat.h"
#include "fuzz/FuzzSupport.h"
#include "support/DspCode.h"

using qm::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int length = int(std::strlen(text.c_str()));
    ColourSpanList first, second;
    const int stop = FormatDspCode(text, first);
    Require(stop == -1 || (stop >= 0 && stop < length));
    for (const ColourSpan& span : first)
        Require(span.start >= 0 && span.start <= length && span.end >= span.start - 1 && span.end < length);
    Require(FormatDspCode(text, second) == stop && first == second);
    const int translator = qm::test::DspTranslatorStop(text);
    Require(translator == -2 || translator == stop);
    return 0;
}
