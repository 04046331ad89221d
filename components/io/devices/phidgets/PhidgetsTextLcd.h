#pragma once
// The text LCD's geometry and layout: the library's screen-size codes with their rows and
// columns, the screen-size text ("2x20"), and a text laid out over the rows.
#include <vector>

#include "platform/mfc/CString.h"

struct PhidgetsLcdGeometry {
    int rows;
    int columns;
};

// Any code answers: those outside the library's 2 to 12 take the default's 2 rows, 20 columns.
PhidgetsLcdGeometry PhidgetsLcdGeometryOf(int code);
// The code of a text "<rows>x<columns>" (one digit of rows, case and surrounding white space
// ignored); 0 when refused.
int ParsePhidgetsLcdScreenSize(const CString& text);
// The text of each of the rows, in order: line feeds (a CR LF counts as one) end rows, a text
// without them fills the rows column by column, and the last row takes all that remains. An empty
// text gives every row empty.
std::vector<CString> LayOutPhidgetsLcdText(const CString& text, PhidgetsLcdGeometry geometry);
