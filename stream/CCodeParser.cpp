#include "stream/CCodeParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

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

// The offset of the first character of a 0-based line (the text's end when it has fewer).
int LineStart(std::string_view text, int line) {
    std::size_t at = 0;
    for (int k = 0; k < line; ++k) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return int(text.size());
        at = end + 1;
    }
    return int(at);
}

// The line holding a character offset, each line counting its line end; the end of the text
// counts as the last line's; -1 beyond it.
int LineOfOffset(std::string_view text, int offset) {
    if (offset < 0 || std::size_t(offset) > text.size()) return -1;
    int line = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos && at < std::size_t(offset);
         at = text.find('\n', at + 1))
        ++line;
    return line;
}

}  // namespace

CCodeParser::CCodeParser(CInstStreamCode& owner)
    : m_owner(owner), m_dsp(&CCodeParser::ReadingStopOfDspCode), m_assembler(&CCodeParser::ReadingStopOfAsmText) {}

void CCodeParser::SetFormatters(CodeFormatter dsp, CodeFormatter assembler) {
    m_dsp = std::move(dsp);
    m_assembler = std::move(assembler);
}

int CCodeParser::ReadingStopOfDspCode(std::string text, ColourSpanList&) {
    try {
        const DspTranslation report = TranslateDspCodeWithReport(CString(std::string_view(text)));
        if (report.succeeded) return -1;
        return LineStart(text, std::max(0, ReportedLine(report.error) - 1));
    } catch (const std::exception&) {
        // A translator that gives up reads as a text that stops at its start.
        return 0;
    }
}

int CCodeParser::ReadingStopOfAsmText(std::string text, ColourSpanList&) {
    try {
        const std::ptrdiff_t stop = FindAsmTextStop(CString(std::string_view(text)));
        return stop < 0 ? -1 : int(stop);
    } catch (const std::exception&) {
        return 0;
    }
}

void CCodeParser::Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) {
    ParseAs(int(m_owner.GetCodeKind()), editor, lines);
}

void CCodeParser::ParseAs(int kind, CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) {
    lines.clear();
    const CString text = editor.GetText();
    ColourSpanList flat;
    int stop = -1;
    const CodeFormatter* formatter = kind == CInstStreamCode::DspCode         ? &m_dsp
                                     : kind == CInstStreamCode::AssemblerCode ? &m_assembler
                                                                              : nullptr;
    if (formatter && *formatter) stop = (*formatter)(std::string(text.View()), flat);
    if (stop < 0) {
        editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
        m_owner.ClearCodeError();
    } else if (const int line = LineOfOffset(text.View(), stop); line >= 0) {
        editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
        const auto& flags = editor.GetState().lineFlags;
        const auto found = flags.find(line);
        editor.SetLineFlag(line, (found == flags.end() ? 0 : found->second) | CMultiLineEditor::kErrorLineFlag);
        m_owner.SetCodeError();
    }
    lines = SplitColourSpans(text.View(), flat);
}
