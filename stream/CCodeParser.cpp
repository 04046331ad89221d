/*
 * Runs the formatter chosen by the code kind over the editor's whole text. Its answer drives the
 * error line flag and the owner's error state, while its flat spans become the per-line colour
 * lists.
 */
#include "stream/CCodeParser.h"

#include <string_view>
#include <utility>

#include "asm/AsmFormat.h"
#include "codeedit/CMultiLineEditor.h"
#include "dsp/DspFormat.h"
#include "stream/CInstStreamCode.h"

namespace {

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
    : m_owner(owner), m_dsp(&FormatDspCode), m_assembler(&FormatAsmCode) {}

void CCodeParser::SetFormatters(CodeFormatter dsp, CodeFormatter assembler) {
    m_dsp = std::move(dsp);
    m_assembler = std::move(assembler);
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
    // Calling an empty std::function would throw. Without a formatter stop remains -1, which
    // clears the error below.
    if (formatter && *formatter) stop = (*formatter)(std::string(text.View()), flat);
    if (stop < 0) {
        editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
        m_owner.ClearCodeError();
    } else if (const int line = LineOfOffset(text.View(), stop); line >= 0) {
        // The old mark goes first, so one error line remains; the OR keeps that line's other
        // flags.
        editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
        editor.SetLineFlag(line, std::int32_t(editor.GetLineFlags(line)) | CMultiLineEditor::kErrorLineFlag);
        m_owner.SetCodeError();
    }
    // Also runs after a failed read, so spans appended before the stop still colour their text.
    lines = SplitColourSpans(text.View(), flat);
}
