// Colours arbitrary text as DSP code. Every span lies inside the text (up to its first zero
// character) and is never shorter than empty, two passes give the same spans, and the colouring
// stops exactly where the translator's reading of the same text stops.
#include <cstdint>
#include <cstring>
#include <string>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspFormat.h"
#include "fuzz/FuzzSupport.h"

namespace {

using qm::fuzz::Require;

// -1 when the translator reads the text whole, else where it stops; -2 when a code step gave up.
int TranslatorStop(const std::string& text) {
    static CDspBase<CDspTranslator> translator;
    const char* first = text.c_str();
    const char* last = first + std::strlen(first);
    translator.BeginTranslation();
    translator.BeginParse(first);
    int stop = -2;
    try {
        const char* at = translator.Parse(first, last);
        stop = at == last ? -1 : int(at - first);
    } catch (const DspCodeError&) {
    } catch (int) {
    }
    translator.EndTranslation();
    return stop;
}

}  // namespace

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
    const int translator = TranslatorStop(text);
    Require(translator == -2 || translator == stop);
    return 0;
}
