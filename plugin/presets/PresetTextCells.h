#pragma once
// Readers of the preset text table's cells. Each takes one TAB-separated cell, or the rest of a
// line, from the front of the text and removes what it read. Blanks and TABs before a cell are
// skipped, so an empty cell between two TABs is passed over.
#include <cstdint>

#include "platform/mfc/CString.h"

// The longest run of 0-9, '-', '+', 'e', 'E' and '.' read as a decimal float; the default when the
// run is empty. The character after the run stays.
void ReadTextFloat(CString& text, float& value, float defaultValue);
// The same with 0-9, '-' and '+', read as a decimal integer.
void ReadTextInt(CString& text, std::int32_t& value, std::int32_t defaultValue);
// The cell up to the first TAB, CR or LF, unescaped; the character that ended it stays. An empty
// cell at a line end gives the default and removes nothing more; at the very end of the text the
// empty rest is taken, so the value is the empty string there.
void ReadTextField(CString& text, CString& value, const CString& defaultValue);
// Removes everything before the first CR or LF; the whole text when it holds neither.
void SkipLineRest(CString& text);
// Removes leading blanks and TABs.
void SkipBlanksAndTabs(CString& text);
// Removes leading blanks, TABs, CRs and LFs.
void SkipWhiteSpaceAndLineEnds(CString& text);
