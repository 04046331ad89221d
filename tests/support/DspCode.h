#pragma once
// Test fixture: the code body that DSP code translates to, without the declarations, or
// "syntax error" when the text does not parse.
#include <string>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"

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

}  // namespace qm::test
