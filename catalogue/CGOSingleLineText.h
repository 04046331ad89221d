#pragma once
// One line of text in its rectangle, never wrapped. Font size is in grid units; the font comes
// from the standard font of the font index.
#include "catalogue/CGraphicsObj.h"
#include "platform/mfc/CString.h"

// Measures a text in grid units, as it would be at 8 pixels per grid unit.
using TextMeasureFunction = Gdiplus::SizeF (*)(Gdiplus::Graphics* graphics, const CString& text, int fontIndex,
                                               float fontSize);

class CGOSingleLineText : public CGraphicsObj {
public:
    CGOSingleLineText(const Gdiplus::RectF& rect, const CString& text, int fontIndex, float fontSize,
                      Gdiplus::ARGB colour);
    std::int32_t GetKind() const override { return GraphicsObjKindSingleLineText; }
    // The measured text, independent of the zoom it is drawn at; an empty text is 0 wide.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    CString GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }

    CString m_text;
    int m_fontIndex;
    float m_fontSize;
    int m_horizontalAlignment = 0;  // 0 near, 1 centre, 2 far
    int m_verticalAlignment = 1;

    // Replaces the measurement of every text object (tests lay symbols out with known widths);
    // null restores the measurement on the graphics. Gives the one it replaces.
    static TextMeasureFunction SetMeasureFunction(TextMeasureFunction measure);
    // Changes with every SetMeasureFunction: sizes measured under an older value may be stale.
    static unsigned GetMeasureGeneration();
};

// The measurement on the graphics in the standard font, in grid units.
Gdiplus::SizeF MeasureSingleLineText(Gdiplus::Graphics* graphics, const CString& text, int fontIndex, float fontSize);
// A text of a font size in pixels measured in pixels, through the same replaceable measurement:
// the toolbox and the connector editor lay their parts out in pixels.
Gdiplus::SizeF MeasureTextInPixels(Gdiplus::Graphics* graphics, const CString& text, int fontIndex, float pixelSize);
