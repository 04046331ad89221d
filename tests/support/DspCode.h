#pragma once
// Test fixture: the code body that DSP code translates to, without the declarations, or
// "syntax error" when the text does not parse; and where the translator's reading of a text stops.
#include <cstring>
#include <string>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"

namespace qm::test {

inline std::string DspCodeBody(const std::string& source) {
    static CDspBase<CDspTranslator> translator;
    translator.BeginTranslation();
    translator.BeginParse(source.c_str());
    const char* last = source.c_str() + source.size();
    const bool whole = translator.Parse(source.c_str(), last) == last;
    std::string code = whole ? translator.GetCode() : "syntax error";
    translator.EndTranslation();
    return code;
}

// -1 when the translator reads the text whole (up to its first zero character), else where it
// stops; -2 when a code step gave up, which ends a translation without a stop.
inline int DspTranslatorStop(const std::string& source) {
    static CDspBase<CDspTranslator> translator;
    const char* first = source.c_str();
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

}  // namespace qm::test
