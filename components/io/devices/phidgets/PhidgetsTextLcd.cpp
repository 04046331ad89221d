/*
 * Translates between screen-size codes, their rows and columns and texts such as "2x20", and
 * divides a text over the rows. The parser has no table of its own: it tries the codes through
 * PhidgetsLcdGeometryOf, so a changed geometry there changes what is accepted here.
 */
#include "components/io/devices/phidgets/PhidgetsTextLcd.h"

#include "platform/StringUtils.h"

namespace {

constexpr int kFirstCode = 2;
constexpr int kLastCode = 12;

}  // namespace

PhidgetsLcdGeometry PhidgetsLcdGeometryOf(int code) {
    int columns = 20;
    if (code == 2 || code == 3) columns = 8;
    else if (code >= 4 && code <= 6) columns = 16;
    else if (code == 9) columns = 24;
    else if (code >= 10 && code <= 12) columns = 40;
    int rows = 2;
    if (code == 2 || code == 4 || code == 10) rows = 1;
    else if (code == 6 || code == 8 || code == 12) rows = 4;
    return {rows, columns};
}

int ParsePhidgetsLcdScreenSize(const CString& text) {
    if (text.IsEmpty()) return 0;
    CString size = text;
    size.MakeLower();
    size.Trim();
    // Requiring the x at index 1 is what limits the rows to one digit: "2x20" passes, "10x2" is
    // refused.
    if (size.Find('x') != 1) return 0;
    const int rows = LeadingDecimalInteger(size.Left(1).GetString());
    const int columns = LeadingDecimalInteger(size.Mid(2).GetString());
    // Each code in this range has its own geometry, so the first match is the only one: "2x20"
    // gives 7.
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const PhidgetsLcdGeometry geometry = PhidgetsLcdGeometryOf(code);
        if (geometry.rows == rows && geometry.columns == columns) return code;
    }
    return 0;
}

std::vector<CString> LayOutPhidgetsLcdText(const CString& text, PhidgetsLcdGeometry geometry) {
    std::vector<CString> rows(static_cast<std::size_t>(geometry.rows));
    CString rest = text;
    rest.Replace("\r\n", "\n");
    // Without any row, the writes to rows[row] below would have no element to go to.
    if (rest.IsEmpty() || rows.empty()) return rows;
    const int last = geometry.rows - 1;
    if (rest.Find('\n') >= 0) {
        // Rows before the last end at a line feed; the last keeps any later ones.
        int row = 0;
        for (; row < last; ++row) {
            const int end = rest.Find('\n');
            if (end < 0) break;
            rows[row] = rest.Left(end);
            rest = rest.Mid(end + 1);
        }
        // "a\nb\nc" on two rows gives "a" and "b\nc"; with fewer lines than rows, the rows after
        // this one stay empty.
        rows[row] = rest;
        return rows;
    }
    int row = 0;
    // On 2 rows of 20 columns, 45 characters give 20 and then 25: the last row is not cut to the
    // width.
    for (; row < last && rest.GetLength() > geometry.columns; ++row) {
        rows[row] = rest.Left(geometry.columns);
        rest = rest.Mid(geometry.columns);
    }
    rows[row] = rest;
    return rows;
}
