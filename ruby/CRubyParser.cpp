/*
 * Sends the editor's text to Ruby as an event and turns the returned spans into the editor's
 * colour lines.
 */
#include "ruby/CRubyParser.h"

#include <memory>

#include "codeedit/CMultiLineEditor.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventRunRubyParseText.h"

void CRubyParser::Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) {
    lines.clear();
    m_editorLines.Clear();
    const CString text = editor.GetText();
    if (text.IsEmpty()) return;
    m_lines.Clear();
    auto event = std::make_unique<CTimedEventRunRubyParseText>(&m_owner);
    event->text = text;
    event->lines = &m_lines;
    // The spans are read right after the post, so true has to mean that the event has already run.
    // On false, both results stay empty.
    if (!m_owner.PostEvent(std::move(event))) return;
    m_editorLines.lines.insert(m_editorLines.lines.end(), m_lines.lines.begin(), m_lines.lines.end());
    lines.reserve(m_editorLines.lines.size());
    for (const auto& spans : m_editorLines.lines) {
        ColourSpanList& line = lines.emplace_back();
        for (const RubyColourSpan& span : spans) line.Add(ColourSpan(span.start, span.end, COLORREF(span.colour)));
    }
}
