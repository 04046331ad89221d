#pragma once
// Free functions on the system's strings: formatting, splitting and joining, prefix tests,
// escaping of control characters, path separators and the text form of class ids.
// White space is the C locale's: blank, tab, carriage return, line feed, vertical tab, form feed.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CStringArray;

// White space as the C locale has it.
bool IsCSpace(char ch);
// 0 to 15 for a hexadecimal digit of either case, else -1.
int HexDigitValue(char c);

// printf syntax, always in the C locale; the result is as long as it needs to be.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of a string resource; empty for id 0 and for a missing resource. With arguments, the
// text is the printf format they fill, as FormatString does.
CString ResourceString(UINT id);
template <typename... Args>
CString ResourceString(UINT id, Args... args) {
    return FormatString(ResourceString(id).GetString(), args...);
}

// Appends "\" unless the path is empty or already ends in "\" or "/".
CString AddTrailingPathSeparator(const CString& path);

// Braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, hexadecimal digits of either case. On failure
// the GUID is all zeros and false is returned.
bool StringToClsid(const CString& text, GUID& clsid);
// The braced form with upper-case digits: 38 characters.
CString ClsidToString(const GUID& clsid);

// Returns the text before the first separator and leaves the text after it in source; without a
// separator returns the whole source and empties it.
CString SplitFirstToken(CString& source, char separator);

// before = text ahead of the first separator, after = text behind it; without a separator
// before = the whole text and after is empty.
void SplitAtFirst(const CString& text, char separator, CString& before, CString& after);

// Appends the trimmed tokens between separators to list, empty ones included; a text that is
// blank gives no token. trimFirst drops trailing white space before splitting (so a final line
// end gives no empty token); lineEnds treats every CR LF as a separator. An empty separator gives
// the trimmed text as a single token.
void SplitString(const CString& text, std::vector<CString>& list, const CString& separator, bool trimFirst,
                 bool lineEnds);

// Appends the elements to text, the separator between every two appended ones; text is not
// cleared first.
void JoinStrings(const std::vector<CString>& list, CString& text, const CString& separator, bool skipEmpty);

// Removes every occurrence of every character of the set.
void RemoveCharacters(CString& text, const CString& set);

// False for an empty prefix. The no-case form folds ASCII letters only.
bool StartsWith(const CString& text, const CString& prefix);
bool StartsWithNoCase(const CString& text, const CString& prefix);

// Backslash, tab, CR and LF become \\, \t, \r and \n. True when anything changed.
bool EscapeControlChars(CString& text);
// The inverse of EscapeControlChars; a backslash before any other character stays as it is.
// True when anything changed.
bool UnescapeControlChars(CString& text);

// Appends the list at the end of the array, in order.
void AppendToStringArray(const std::vector<CString>& list, CStringArray& array);

// The leading decimal integer as the C library reads it (white space, a sign, digits), 0 when
// there is none; saturates at the 32-bit limits.
std::int32_t LeadingDecimalInteger(const char* text);

// The leading decimal floating-point number (white space, a sign, digits with a fraction and an
// exponent, or "inf"/"nan"), 0.0 when there is none; read in double precision, then narrowed.
float LeadingDecimalFloat(const char* text);
// The same, kept in double precision.
double LeadingDecimalDouble(const char* text);
