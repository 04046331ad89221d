#include "stream/CCodeParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "asm/Assembler.h"
#include "codeedit/CMultiLineEditor.h"
#include "dsp/DspTranslate.h"
#include "stream/CInstStreamCode.h"

namespace {

// The line of a translation report ("... in line %d ..."), counted from 1; 0 when it names none.
int ReportedLine(const CString& error) {
    const char* at = std::strstr(error.GetString(), "in line ");
    return at ? std::atoi(at + 8) : 0;
}

// -1 when the text reads to its end, else the 0-based line where reading stops.
int StopLine(CInstStreamCode::StreamCodeKind kind, const CString& text) {
    try {
        if (kind == CInstStreamCode::DspCode) {
            const DspTranslation report = TranslateDspCodeWithReport(text);
            if (report.succeeded) return -1;
            return std::max(0, ReportedLine(report.error) - 1);
        }
        const std::ptrdiff_t stop = FindAsmTextStop(text);
        if (stop < 0) return -1;
        const char* first = text.GetString();
        return static_cast<int>(std::count(first, first + stop, '\n'));
    } catch (const std::exception&) {
        // A translator that gives up reads as a text that stops at its start.
        return 0;
    }
}

}  // namespace

void CCodeParser::Parse(CMultiLineEditor& editor) {
    const int line = StopLine(m_owner.GetCodeKind(), editor.GetText());
    editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
    if (line < 0) {
        m_owner.ClearCodeError();
        return;
    }
    const auto& flags = editor.GetState().lineFlags;
    const auto found = flags.find(line);
    editor.SetLineFlag(line, (found == flags.end() ? 0 : found->second) | CMultiLineEditor::kErrorLineFlag);
    m_owner.SetCodeError();
}
