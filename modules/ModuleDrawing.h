#pragma once
// The port label rows of a plain module body, laid out apart from the painting so that the
// shortening rules can be checked with known text widths. All values are pixels.
#include <functional>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

struct PinLabelRow {
    Gdiplus::RectF row;
    // Empty: no tab on that side.
    CString inputText;
    float inputTabWidth = 0;
    CString outputText;
    float outputLeft = 0;
    float outputSpace = 0;
};

// The width of a label text as it is drawn.
using PinLabelMeasure = std::function<float(const CString&)>;

// Row i of a plain body whose top-left is (x0, y0); hasInput and hasOutput say whether the module
// has connector i on that side. False when the row is skipped (both texts empty, or a body under
// two units wide).
bool LayOutPinLabelRow(int i, const CString& inputLabel, bool hasInput, const CString& outputLabel, bool hasOutput,
                       float x0, float y0, float bodyWidth, float zoom, const PinLabelMeasure& measure,
                       PinLabelRow& out);

// The text cut to its first characters followed by "..", one character short of the first cut
// that reaches the width; empty when not even one character is left.
CString ShortenPinLabel(const CString& text, float width, const PinLabelMeasure& measure);
