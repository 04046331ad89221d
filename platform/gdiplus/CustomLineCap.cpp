/*
 * Builds line caps from clones of the caller's paths and changes their settings. The public
 * constructor and SetPaths keep at most one of m_fill and m_stroke set, and copying a cap clones
 * its path again, so each cap owns its own. Setters that take an enum check it before storing, so
 * a refused call leaves the earlier values in place.
 */
#include "platform/gdiplus/CustomLineCap.h"

namespace Gdiplus {

CustomLineCap::CustomLineCap(const GraphicsPath* fillPath, const GraphicsPath* strokePath, LineCap baseCap,
                             REAL baseInset)
    : m_baseCap(baseCap), m_baseInset(baseInset) {
    if (!fillPath && !strokePath) {
        SetStatus(InvalidParameter);
        return;
    }
    SetPaths(fillPath, strokePath);
}

CustomLineCap::CustomLineCap(const CustomLineCap& other)
    : StatusHolder(other), m_fill(other.m_fill ? other.m_fill->Clone() : nullptr),
      m_stroke(other.m_stroke ? other.m_stroke->Clone() : nullptr), m_baseCap(other.m_baseCap),
      m_baseInset(other.m_baseInset), m_widthScale(other.m_widthScale), m_strokeStart(other.m_strokeStart),
      m_strokeEnd(other.m_strokeEnd), m_strokeJoin(other.m_strokeJoin) {}

// Each reset drops the earlier path, so two null arguments leave the cap without one.
void CustomLineCap::SetPaths(const GraphicsPath* fillPath, const GraphicsPath* strokePath) {
    // With a fill path the stroke path is not used.
    m_fill.reset(fillPath ? fillPath->Clone() : nullptr);
    m_stroke.reset(!fillPath && strokePath ? strokePath->Clone() : nullptr);
}

Status CustomLineCap::SetStrokeCaps(LineCap startCap, LineCap endCap) {
    // Both caps are checked before either is stored, so a bad end cap cannot leave a new start cap
    // behind.
    if (!IsLineCap(startCap) || !IsLineCap(endCap)) return SetStatus(InvalidParameter);
    m_strokeStart = startCap;
    m_strokeEnd = endCap;
    return Ok;
}

Status CustomLineCap::GetStrokeCaps(LineCap* startCap, LineCap* endCap) const {
    if (!startCap || !endCap) return SetStatus(InvalidParameter);
    *startCap = m_strokeStart;
    *endCap = m_strokeEnd;
    return Ok;
}

Status CustomLineCap::SetStrokeJoin(LineJoin lineJoin) {
    if (!IsLineJoin(lineJoin)) return SetStatus(InvalidParameter);
    m_strokeJoin = lineJoin;
    return Ok;
}

Status CustomLineCap::SetBaseCap(LineCap baseCap) {
    // Narrower than IsLineCap: anchors such as 0x11 and LineCapCustom are refused here.
    if (baseCap != LineCapFlat && baseCap != LineCapSquare && baseCap != LineCapRound && baseCap != LineCapTriangle)
        return SetStatus(InvalidParameter);
    m_baseCap = baseCap;
    return Ok;
}

Status CustomLineCap::SetBaseInset(REAL inset) {
    m_baseInset = inset;
    return Ok;
}

Status CustomLineCap::SetWidthScale(REAL widthScale) {
    m_widthScale = widthScale;
    return Ok;
}

}  // namespace Gdiplus
