#pragma once
// The parser of a code component's editors: colours the text through the formatter of the
// component's language (the language's own grammar run with colour actions), cuts the flat spans
// into the editor's line lists, marks the line where reading stops and sets or clears the
// component's code error.
#include <functional>
#include <string>
#include <vector>

#include "codeedit/CMultiLineEditorParser.h"

class CInstStreamCode;

// Appends the flat spans of the text (offsets in the text) and answers -1 when the whole text
// read, else the offset where reading stopped.
using CodeFormatter = std::function<int(std::string text, ColourSpanList& spans)>;

class CCodeParser : public CMultiLineEditorParser {
public:
    explicit CCodeParser(CInstStreamCode& owner);
    // As the component's code kind says.
    void Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) override;
    // 1 DSP code, 0 assembler text; any other kind colours nothing and reads as a whole text.
    void ParseAs(int kind, CMultiLineEditor& editor, std::vector<ColourSpanList>& lines);

    // The formatters of DSP code and of assembler text.
    void SetFormatters(CodeFormatter dsp, CodeFormatter assembler);

private:
    CInstStreamCode& m_owner;
    CodeFormatter m_dsp;
    CodeFormatter m_assembler;
};
