/*
 * Turns DSP source text into assembler text, or only checks that the grammar reads it, using one
 * translator object shared by the whole process. Both entry points take the mutex, open a
 * translation scope, run the grammar through Parse and let the scope empty the translator on the
 * way out. Failures of the parse come back as an error string, and an empty string means success.
 */
#include "dsp/DspTranslate.h"

#include <cstring>
#include <mutex>
#include <string>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "platform/StringUtils.h"

template class CDspBase<CDspTranslator>;

namespace {

std::mutex& TranslatorMutex() {
    static std::mutex mutex;
    return mutex;
}

// Built on first use and kept for the process: building the grammar is the expensive part.
CDspBase<CDspTranslator>& TheTranslator() {
    static CDspBase<CDspTranslator> translator;
    return translator;
}

// Leaves the translator empty, also when a step throws.
class TranslationScope {
public:
    explicit TranslationScope(CDspTranslator& translator) : m_translator(translator) { m_translator.BeginTranslation(); }
    ~TranslationScope() { m_translator.EndTranslation(); }
    TranslationScope(const TranslationScope&) = delete;
    TranslationScope& operator=(const TranslationScope&) = delete;

private:
    CDspTranslator& m_translator;
};

std::string SyntaxErrorText(const char* start, const char* stop, const char* last, bool nestingExceeded) {
    int line = 1;
    const char* lineStart = start;
    for (const char* p = start; p != stop; ++p) {
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
        }
    }
    if (nestingExceeded)
        return FormatString("DSP code error in line %d: nesting deeper than %d levels", line,
                            CDspBase<CDspTranslator>::kMaxNesting)
            .GetString();
    // The excerpt stops at a line break, at the end of the text or after 80 characters, whichever
    // comes first.
    const char* end = stop;
    while (end != last && *end != '\r' && *end != '\n' && end - stop < 80) ++end;
    return FormatString("DSP code error in line %d, column %d near: %.*s", line, static_cast<int>(stop - lineStart) + 1,
                        static_cast<int>(end - stop), stop)
        .GetString();
}

// Runs the grammar over the text with the translator reset; the error is empty when the whole
// text was read.
std::string Parse(CDspBase<CDspTranslator>& translator, const char* first) {
    const char* last = first + std::strlen(first);
    translator.BeginParse(first);
    try {
        const char* stop = translator.Parse(first, last);
        // The grammar can stop early without throwing, so only reaching the end of the text counts
        // as success.
        if (stop == last) return std::string();
        return SyntaxErrorText(first, stop, last, translator.NestingExceeded());
    } catch (const DspCodeError& error) {
        return std::string("DSP code internal error: ") + error.what();
    } catch (int code) {
        return "DSP code internal error " + std::to_string(code);
    }
}

}  // namespace

DspTranslation TranslateDspCodeWithReport(const CString& source) {
    std::lock_guard lock(TranslatorMutex());
    CDspBase<CDspTranslator>& translator = TheTranslator();
    DspTranslation result;
    // Declared after the lock and so destroyed before it: the translator is emptied while the
    // mutex is still held.
    TranslationScope scope(translator);
    const std::string error = Parse(translator, source.GetString());
    // The prefix is taken even after a failed parse, the declarations and code only after a
    // complete one.
    std::string text = translator.GetPrefix();
    if (error.empty()) text += translator.BuildDeclarationsAndCode();
    result.text = CString(std::string_view(text));
    result.succeeded = error.empty();
    result.error = CString(std::string_view(error));
    return result;
}

CString TranslateDspCode(CString source) { return TranslateDspCodeWithReport(source).text; }

bool ParseDspCode(const CString& text) {
    std::lock_guard lock(TranslatorMutex());
    CDspBase<CDspTranslator>& translator = TheTranslator();
    TranslationScope scope(translator);
    return Parse(translator, text.GetString()).empty();
}
