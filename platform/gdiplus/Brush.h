#pragma once
// The base of the brushes: a fill for shapes, text and pens.
#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/StatusHolder.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace Gdiplus {

class Brush : public StatusHolder {
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return m_type; }

    // For the layer's own use: a new cairo source for the user space in effect, whose transform
    // to device space is the six doubles given. The caller destroys it.
    virtual cairo_pattern_t* CreatePattern(const double* userToDevice) const = 0;

protected:
    explicit Brush(BrushType type) : m_type(type) {}
    Brush(const Brush&) = default;

private:
    BrushType m_type;
};

}  // namespace Gdiplus
