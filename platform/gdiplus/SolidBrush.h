/*
 * Keeps one colour by value and builds a cairo pattern from it, whatever the user-to-device
 * matrix.
 */
#pragma once
// A brush of one colour.
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"

namespace Gdiplus {

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}

    // The clone has its own colour and belongs to the caller.
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);

    cairo_pattern_t* CreatePattern(const double* userToDevice) const override;

private:
    Color m_color;
};

}  // namespace Gdiplus
