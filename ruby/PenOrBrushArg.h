#pragma once
// What the drawing methods take from a pen or brush argument at a scale (the grid step): the
// brush of a Brush or HatchBrush as it is, scaled clones of the other brushes and of a Pen.
// Interpreter thread.
#include <memory>

#include "ruby/RubyValue.h"

namespace Gdiplus {
class Brush;
class Pen;
}  // namespace Gdiplus

class PenOrBrushArg {
public:
    PenOrBrushArg(RubyValue value, float scale);
    ~PenOrBrushArg();
    PenOrBrushArg(const PenOrBrushArg&) = delete;
    PenOrBrushArg& operator=(const PenOrBrushArg&) = delete;

    // A drawing fills with the brush when there is one, else outlines with the pen.
    const Gdiplus::Brush* Brush() const { return m_brush; }
    const Gdiplus::Pen* Pen() const { return m_pen.get(); }

private:
    const Gdiplus::Brush* m_brush = nullptr;
    std::unique_ptr<Gdiplus::Brush> m_ownedBrush;
    std::unique_ptr<Gdiplus::Pen> m_pen;
};
