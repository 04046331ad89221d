#pragma once
// Colours a Ruby component's code through the component's own Ruby method parse, run on the
// interpreter thread; an empty text or a dropped post leaves the text uncoloured.
#include "codeedit/CMultiLineEditorParser.h"
#include "ruby/RubyColouredLines.h"

class CInstRubyEdit;

class CRubyParser : public CMultiLineEditorParser {
public:
    explicit CRubyParser(CInstRubyEdit& owner) : m_owner(owner) {}
    void Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) override;

    // The lines of the last colouring, one span list a line.
    const RubyColouredLines& GetColouredLines() const { return m_editorLines; }

private:
    CInstRubyEdit& m_owner;
    // Filled by Ruby while the parse event runs; copied to the editor's lines when it ran.
    RubyColouredLines m_lines;
    RubyColouredLines m_editorLines;
};
