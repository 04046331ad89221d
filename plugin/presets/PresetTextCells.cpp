/*
 * Moves a reading position over the table text; the text itself changes only in Commit. The free
 * functions wrap one read and one Commit each, for callers that hold just a string.
 */
#include "plugin/presets/PresetTextCells.h"

#include <algorithm>
#include <cstring>

#include "core/ValueConversion.h"
#include "platform/StringUtils.h"

namespace {

// strchr also finds the terminator of the set, so without the first test the 0 that Peek gives at
// the end would match and the skipping loops would never stop.
bool InSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// ASCII only, whatever the locale.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void TextCells::SkipBlanksAndTabs() {
    while (InSet(Peek(), " \t")) ++m_position;
}

void TextCells::SkipWhiteSpaceAndLineEnds() {
    while (InSet(Peek(), " \t\r\n")) ++m_position;
}

void TextCells::SkipSpaces() {
    while (InSet(Peek(), " \t\r\n\v\f")) ++m_position;
}

bool TextCells::TakeNoCase(const char* keyword) {
    const int length = static_cast<int>(std::strlen(keyword));
    // Keeps the comparison inside the text, and an empty keyword never matches.
    if (length == 0 || m_text.GetLength() - m_position < length) return false;
    for (int i = 0; i < length; ++i) {
        // The position has not moved yet, so after a mismatch another keyword can be tried from
        // the same place. Only the front is compared: "program" also matches "programs".
        if (FoldCase(m_text[m_position + i]) != FoldCase(keyword[i])) return false;
    }
    m_position += length;
    return true;
}

void TextCells::ReadFloat(float& value, float defaultValue) {
    SkipBlanksAndTabs();
    const int start = m_position;
    while (InSet(Peek(), "0123456789-+eE.")) ++m_position;
    // The whole run is passed over, even one that is no proper number, such as "1-2". Text like
    // "x" gives the default and stays unread.
    value = m_position == start ? defaultValue : LeadingDecimalFloat(m_text.Mid(start, m_position - start));
}

void TextCells::ReadInt(std::int32_t& value, std::int32_t defaultValue) {
    SkipBlanksAndTabs();
    const int start = m_position;
    while (InSet(Peek(), "0123456789-+")) ++m_position;
    // The point is not in the set, so "2.5" is read up to the point and ".5" stays for the next
    // read.
    value = m_position == start ? defaultValue : LeadingDecimalInteger(m_text.Mid(start, m_position - start));
}

void TextCells::ReadField(CString& value, const CString& defaultValue) {
    SkipBlanksAndTabs();
    const int start = m_position;
    while (m_position < m_text.GetLength() && !InSet(m_text[m_position], "\t\r\n")) ++m_position;
    // TABs were skipped above, so stopping at once with text left means a CR or LF: the line has
    // no more cells. Blanks inside and after a cell are kept.
    if (m_position == start && m_position < m_text.GetLength()) {
        value = defaultValue;
        return;
    }
    value = m_text.Mid(start, m_position - start);
    UnescapeControlChars(value);
}

// The line end itself stays, so the caller has to pass over it before the next row.
void TextCells::SkipLineRest() {
    while (m_position < m_text.GetLength() && !InSet(m_text[m_position], "\r\n")) ++m_position;
}

void TextCells::Commit(CString& text) {
    if (m_position > 0) text.Delete(0, m_position);
    // The deleted part is gone from the front, so reading goes on at 0 of the shortened text.
    m_position = 0;
}

void ReadTextFloat(CString& text, float& value, float defaultValue) {
    TextCells cells(text);
    cells.ReadFloat(value, defaultValue);
    cells.Commit(text);
}

void ReadTextInt(CString& text, std::int32_t& value, std::int32_t defaultValue) {
    TextCells cells(text);
    cells.ReadInt(value, defaultValue);
    cells.Commit(text);
}

void ReadTextField(CString& text, CString& value, const CString& defaultValue) {
    TextCells cells(text);
    cells.ReadField(value, defaultValue);
    cells.Commit(text);
}

void SkipLineRest(CString& text) {
    TextCells cells(text);
    cells.SkipLineRest();
    cells.Commit(text);
}
