/*
 * Turns a Ruby brush or pen into what a drawing can use at a given scale, without changing the
 * script's object. The constructor tries the value as a brush, then as a pen; for any other value
 * both pointers stay null.
 */
#include "ruby/PenOrBrushArg.h"

#include "platform/gdiplus/LinearGradientBrush.h"
#include "platform/gdiplus/PathGradientBrush.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/TextureBrush.h"
#include "ruby/BrushClasses.h"
#include "ruby/PenClass.h"

namespace {

// Appending applies the scale after the brush's own transform. Solid and hatch brushes have no
// transform and pass through unchanged.
void ScaleBrush(Gdiplus::Brush& brush, float scale, float textureScale) {
    switch (brush.GetType()) {
    case Gdiplus::BrushTypeLinearGradient:
        static_cast<Gdiplus::LinearGradientBrush&>(brush).ScaleTransform(scale, scale, Gdiplus::MatrixOrderAppend);
        break;
    case Gdiplus::BrushTypePathGradient:
        static_cast<Gdiplus::PathGradientBrush&>(brush).ScaleTransform(scale, scale, Gdiplus::MatrixOrderAppend);
        break;
    case Gdiplus::BrushTypeTextureFill:
        static_cast<Gdiplus::TextureBrush&>(brush).ScaleTransform(textureScale, textureScale, Gdiplus::MatrixOrderAppend);
        break;
    default:
        break;
    }
}

}  // namespace

PenOrBrushArg::PenOrBrushArg(RubyValue value, float scale) {
    if (const Gdiplus::Brush* brush = RubyBrushArg(value)) {
        // Nothing to scale, so no clone is made; the pointer still belongs to the Ruby object,
        // which must outlive this one.
        if (brush->GetType() == Gdiplus::BrushTypeSolidColor || brush->GetType() == Gdiplus::BrushTypeHatchFill) {
            m_brush = brush;
            return;
        }
        m_ownedBrush.reset(brush->Clone());
        // A brush's texture is laid out at 8 pixels a grid unit.
        ScaleBrush(*m_ownedBrush, scale, scale * 0.125f);
        m_brush = m_ownedBrush.get();
        return;
    }
    const Gdiplus::Pen* pen = RubyPenArg(value);
    if (!pen) return;
    m_pen.reset(pen->Clone());
    // Width and fill scale separately: at scale 16 a width of 2 becomes 32, and a texture fill
    // grows 16 times, where a texture brush would grow 2 times.
    m_pen->SetWidth(pen->GetWidth() * scale);
    const Gdiplus::PenType type = pen->GetPenType();
    if (type == Gdiplus::PenTypeTextureFill || type == Gdiplus::PenTypePathGradient ||
        type == Gdiplus::PenTypeLinearGradient) {
        // GetBrush returns a new brush that the caller owns, so the scaled one has to be set back
        // on the pen.
        std::unique_ptr<Gdiplus::Brush> fill(m_pen->GetBrush());
        ScaleBrush(*fill, scale, scale);
        m_pen->SetBrush(fill.get());
    }
}

PenOrBrushArg::~PenOrBrushArg() = default;
