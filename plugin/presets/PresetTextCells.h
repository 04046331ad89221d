#pragma once
// Readers of the preset text table's cells. Each takes one TAB-separated cell, or the rest of a
// line, from the front of the text. Blanks and TABs before a cell are skipped, so an empty cell
// between two TABs is passed over.
//
// TextCells reads through a text without changing it and removes what it read once, at Commit,
// so a row of many cells costs time linear in its length; the free functions read one cell and
// remove it at once.
#include <algorithm>
#include <cstdint>

#include "platform/mfc/CString.h"

class TextCells {
public:
    explicit TextCells(const CString& text) : m_text(text) {}

    // The longest run of 0-9, '-', '+', 'e', 'E' and '.' read as a decimal float; the default when
    // the run is empty. The character after the run stays.
    void ReadFloat(float& value, float defaultValue);
    // The same with 0-9, '-' and '+', read as a decimal integer.
    void ReadInt(std::int32_t& value, std::int32_t defaultValue);
    // The cell up to the first TAB, CR or LF, unescaped; the character that ended it stays. An
    // empty cell at a line end gives the default and reads nothing more; at the very end of the
    // text the empty rest is taken, so the value is the empty string there.
    void ReadField(CString& value, const CString& defaultValue);
    // Everything before the first CR or LF; the whole rest when it holds neither.
    void SkipLineRest();
    void SkipBlanksAndTabs();
    // Blanks, TABs, CRs and LFs.
    void SkipWhiteSpaceAndLineEnds();
    // Every white-space character: blank, TAB, CR, LF, vertical tab and form feed.
    void SkipSpaces();
    // True, and the keyword passed over, when the text goes on with it in any letter case.
    bool TakeNoCase(const char* keyword);
    // The character at the reading position, 0 at the end.
    char Peek() const { return m_position < m_text.GetLength() ? m_text[m_position] : '\0'; }
    void Skip(int count) { m_position = std::min(m_position + count, m_text.GetLength()); }
    bool AtEnd() const { return m_position >= m_text.GetLength(); }
    int Position() const { return m_position; }
    // Back to a position read before, to read again from there.
    void SetPosition(int position) { m_position = std::clamp(position, 0, m_text.GetLength()); }
    // Removes what was read from the front of the text.
    void Commit(CString& text);

private:
    const CString& m_text;
    int m_position = 0;
};

void ReadTextFloat(CString& text, float& value, float defaultValue);
void ReadTextInt(CString& text, std::int32_t& value, std::int32_t defaultValue);
void ReadTextField(CString& text, CString& value, const CString& defaultValue);
void SkipLineRest(CString& text);
