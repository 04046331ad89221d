#pragma once
// A font: a family, an em size in a unit (pixel, point, …; points are 1/72 inch at 96 dpi) and a
// style (bold, italic, underline, strikeout bits). Text is drawn in world units, so the world
// transform scales it.
#include "platform/gdiplus/FontFamily.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace Gdiplus {

class FontCollection;
class Graphics;

class Font : public StatusHolder {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* fontCollection = nullptr);
    Font(const Font& other);
    Font& operator=(const Font&) = delete;
    ~Font();

    Font* Clone() const { return new Font(*this); }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return m_emSize; }
    INT GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    // The line spacing in pixels.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;
    BOOL IsAvailable() const { return m_valid ? TRUE : FALSE; }

    // For the layer's own use: the em size in world units and pango's description of the font.
    double EmWorldSize() const;
    const PangoFontDescription* Description() const { return m_description; }

private:
    void Init();

    FontFamily m_family;
    REAL m_emSize;
    INT m_style;
    Unit m_unit;
    bool m_valid = false;
    PangoFontDescription* m_description = nullptr;
};

}  // namespace Gdiplus
