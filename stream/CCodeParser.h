#pragma once
// The parser of a code component's editors: reads the text as the component's language, flags
// the line where reading stops and sets or clears the component's code error.
// PENDING(code editor): the colour lists of the colouring grammar.
#include "codeedit/CMultiLineEditorParser.h"

class CInstStreamCode;

class CCodeParser : public CMultiLineEditorParser {
public:
    explicit CCodeParser(CInstStreamCode& owner) : m_owner(owner) {}
    void Parse(CMultiLineEditor& editor) override;

private:
    CInstStreamCode& m_owner;
};
