#pragma once
// A line end made of a path in units of the pen width: the cap's origin sits on the line's end
// and its +y axis points outward along the line. A fill path is filled with the pen's fill, a
// stroke path is stroked with the pen; the line is shortened by the base inset.
#include <memory>

#include "platform/gdiplus/GraphicsPath.h"

namespace Gdiplus {

class CustomLineCap : public StatusHolder {
public:
    CustomLineCap(const GraphicsPath* fillPath, const GraphicsPath* strokePath, LineCap baseCap = LineCapFlat,
                  REAL baseInset = 0);
    virtual ~CustomLineCap() = default;
    virtual CustomLineCap* Clone() const { return new CustomLineCap(*this); }

    Status SetStrokeCaps(LineCap startCap, LineCap endCap);
    Status GetStrokeCaps(LineCap* startCap, LineCap* endCap) const;
    Status SetStrokeJoin(LineJoin lineJoin);
    LineJoin GetStrokeJoin() const { return m_strokeJoin; }
    Status SetBaseCap(LineCap baseCap);
    LineCap GetBaseCap() const { return m_baseCap; }
    Status SetBaseInset(REAL inset);
    REAL GetBaseInset() const { return m_baseInset; }
    Status SetWidthScale(REAL widthScale);
    REAL GetWidthScale() const { return m_widthScale; }

    const GraphicsPath* FillPath() const { return m_fill.get(); }
    const GraphicsPath* StrokePath() const { return m_stroke.get(); }

protected:
    CustomLineCap() : m_baseCap(LineCapFlat), m_baseInset(0) {}
    CustomLineCap(const CustomLineCap& other);
    void SetPaths(const GraphicsPath* fillPath, const GraphicsPath* strokePath);

private:
    std::unique_ptr<GraphicsPath> m_fill;
    std::unique_ptr<GraphicsPath> m_stroke;
    LineCap m_baseCap;
    REAL m_baseInset;
    REAL m_widthScale = 1;
    LineCap m_strokeStart = LineCapFlat;
    LineCap m_strokeEnd = LineCapFlat;
    LineJoin m_strokeJoin = LineJoinMiter;
};

}  // namespace Gdiplus
