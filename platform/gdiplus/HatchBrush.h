/*
 * A brush that keeps a hatch style with a foreground and a background colour, from which
 * CreatePattern supplies a cairo pattern for a given user-to-device matrix; Clone returns a heap
 * copy for the caller to delete.
 */
#pragma once
// A two-colour 8 × 8 pattern, aligned to the device's pixel grid.
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"

namespace Gdiplus {

class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle hatchStyle, const Color& foreColor, const Color& backColor = Color());

    Brush* Clone() const override { return new HatchBrush(*this); }
    HatchStyle GetHatchStyle() const { return m_style; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;

    cairo_pattern_t* CreatePattern(const double* userToDevice) const override;

private:
    HatchStyle m_style;
    Color m_fore;
    Color m_back;
};

}  // namespace Gdiplus
