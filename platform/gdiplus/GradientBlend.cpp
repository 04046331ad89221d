/*
 * Holds a gradient's colour profile and turns it into a list of stops. The setters store either
 * factors or preset colours and clear the other kind, so one kind is active at a time. The
 * triangular and bell shapes are worked out as factors and go through SetBlend, which checks them
 * like a caller's own. Stops then combines the profile with the two end colours.
 */
#include "platform/gdiplus/GradientBlend.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus::detail {

// Mixes each of the four bytes on its own. Bytes 0 and 255 at t = 0.5 give 127.5, which rounds to
// 128.
ARGB LerpArgb(ARGB a, ARGB b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    ARGB out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= ARGB(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

Status GradientBlend::SetBlend(const REAL* factors, const REAL* positions, INT count) {
    if (!factors || !positions || count < 1) return InvalidParameter;
    // The end positions must be exactly 0 and 1. A single factor may have any position, since
    // Stops ignores it.
    if (count >= 2 && (positions[0] != 0 || positions[count - 1] != 1)) return InvalidParameter;
    m_factors.assign(factors, factors + count);
    m_positions.assign(positions, positions + count);
    m_presetColors.clear();
    m_presetPositions.clear();
    return Ok;
}

Status GradientBlend::SetPresetColors(const Color* colors, const REAL* positions, INT count) {
    if (!colors || !positions || count < 2 || positions[0] != 0 || positions[count - 1] != 1)
        return InvalidParameter;
    m_presetColors.clear();
    for (INT i = 0; i < count; ++i) m_presetColors.push_back(colors[i].GetValue());
    m_presetPositions.assign(positions, positions + count);
    m_factors.clear();
    m_positions.clear();
    return Ok;
}

// Focus 0.25 and scale 0.8 give factors 0, 0.8, 0 at positions 0, 0.25, 1. At focus 0 or 1 one
// slope drops out.
Status GradientBlend::SetTriangular(REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return InvalidParameter;
    std::vector<REAL> f, p;
    if (focus > 0) {
        f.push_back(0);
        p.push_back(0);
    }
    f.push_back(scale);
    p.push_back(focus);
    if (focus < 1) {
        f.push_back(0);
        p.push_back(1);
    }
    if (p.front() != 0) {
        f.insert(f.begin(), scale);
        p.insert(p.begin(), 0);
    }
    if (p.back() != 1) {
        f.push_back(scale);
        p.push_back(1);
    }
    return SetBlend(f.data(), p.data(), INT(f.size()));
}

Status GradientBlend::SetBell(REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return InvalidParameter;
    // A smooth rise to `scale` at the focus and a smooth fall after it, sampled finely.
    std::vector<REAL> f, p;
    const int n = 16;
    auto bell = [](double t) { return 0.5 - 0.5 * std::cos(t * 3.14159265358979323846); };
    for (int i = 0; i <= n; ++i) {
        double pos = focus * i / n;
        if (focus == 0 && i > 0) break;
        f.push_back(REAL(scale * (focus > 0 ? bell(double(i) / n) : 1.0)));
        p.push_back(REAL(pos));
    }
    for (int i = 1; i <= n; ++i) {
        if (focus == 1) break;
        double pos = focus + (1 - focus) * i / n;
        f.push_back(REAL(scale * bell(1.0 - double(i) / n)));
        p.push_back(REAL(pos));
    }
    // Pins the ends, because SetBlend compares them exactly and rounding could miss.
    p.front() = 0;
    p.back() = 1;
    return SetBlend(f.data(), p.data(), INT(f.size()));
}

Status GradientBlend::GetBlend(REAL* factors, REAL* positions, INT count) const {
    // With presets active the blend count is zero, so nothing is copied.
    if (!factors || !positions || count < BlendCount()) return InsufficientBuffer;
    std::copy(m_factors.begin(), m_factors.end(), factors);
    std::copy(m_positions.begin(), m_positions.end(), positions);
    return Ok;
}

std::vector<GradientStop> GradientBlend::Stops(ARGB first, ARGB second) const {
    std::vector<GradientStop> stops;
    if (!m_presetColors.empty()) {
        for (size_t i = 0; i < m_presetColors.size(); ++i) stops.push_back({m_presetPositions[i], m_presetColors[i]});
    } else if (m_factors.size() >= 2) {
        for (size_t i = 0; i < m_factors.size(); ++i)
            stops.push_back({m_positions[i], LerpArgb(first, second, m_factors[i])});
    } else {
        // One factor gives a flat colour; none gives the plain run from first to second.
        ARGB c = m_factors.size() == 1 ? LerpArgb(first, second, m_factors[0]) : first;
        stops.push_back({0, c});
        stops.push_back({1, m_factors.size() == 1 ? c : second});
    }
    return stops;
}

}  // namespace Gdiplus::detail
