#include "plugin/presets/PresetTextCells.h"

#include <cstring>

#include "core/StringUtils.h"
#include "core/ValueConversion.h"

namespace {

void SkipLeading(CString& text, const char* set) {
    int n = 0;
    while (n < text.GetLength() && std::strchr(set, text[n]) != nullptr) ++n;
    if (n > 0) text.Delete(0, n);
}

// The leading run of characters of the set, removed from the text.
CString TakeRun(CString& text, const char* set) {
    int n = 0;
    while (n < text.GetLength() && std::strchr(set, text[n]) != nullptr) ++n;
    CString run = text.Left(n);
    if (n > 0) text.Delete(0, n);
    return run;
}

}  // namespace

void SkipBlanksAndTabs(CString& text) { SkipLeading(text, " \t"); }

void SkipWhiteSpaceAndLineEnds(CString& text) { SkipLeading(text, " \t\r\n"); }

void ReadTextFloat(CString& text, float& value, float defaultValue) {
    SkipBlanksAndTabs(text);
    const CString run = TakeRun(text, "0123456789-+eE.");
    value = run.IsEmpty() ? defaultValue : LeadingDecimalFloat(run);
}

void ReadTextInt(CString& text, std::int32_t& value, std::int32_t defaultValue) {
    SkipBlanksAndTabs(text);
    const CString run = TakeRun(text, "0123456789-+");
    value = run.IsEmpty() ? defaultValue : LeadingDecimalInteger(run);
}

void ReadTextField(CString& text, CString& value, const CString& defaultValue) {
    SkipBlanksAndTabs(text);
    const int end = text.FindOneOf("\t\r\n");
    if (end == 0) {
        value = defaultValue;
        return;
    }
    if (end < 0) {
        value = text;
        text.Empty();
    } else {
        value = text.Left(end);
        text.Delete(0, end);
    }
    UnescapeControlChars(value);
}

void SkipLineRest(CString& text) {
    const int end = text.FindOneOf("\r\n");
    if (end < 0) {
        text.Empty();
    } else if (end > 0) {
        text.Delete(0, end);
    }
}
