#pragma once
// The colour profile shared by the gradient brushes: either a blend (factors between the two end
// colours at positions 0..1) or preset colours at positions. Internal to the drawing layer.
#include <vector>

#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GdiplusEnums.h"

namespace Gdiplus::detail {

struct GradientStop {
    double position;
    ARGB color;
};

class GradientBlend {
public:
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    Status SetPresetColors(const Color* colors, const REAL* positions, INT count);
    Status SetTriangular(REAL focus, REAL scale);
    Status SetBell(REAL focus, REAL scale);

    INT BlendCount() const { return INT(m_factors.size()); }
    Status GetBlend(REAL* factors, REAL* positions, INT count) const;
    INT PresetCount() const { return INT(m_presetColors.size()); }

    // The stops from position 0 (the first colour) to 1 (the second colour).
    std::vector<GradientStop> Stops(ARGB first, ARGB second) const;

private:
    std::vector<REAL> m_factors;
    std::vector<REAL> m_positions;
    std::vector<ARGB> m_presetColors;
    std::vector<REAL> m_presetPositions;
};

ARGB LerpArgb(ARGB a, ARGB b, double t);

}  // namespace Gdiplus::detail
