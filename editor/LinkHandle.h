#pragma once
// The editor's handle of one link: its two ends, its bend points, the curve through them at a
// zoom, hit tests against that curve and edits of the bend points. Points at a zoom are schematic
// pixels (grid units times the zoom); bend points are stored in whole grid units.
//
// A link without a source or a target is a null handle: every query answers its neutral value and
// every edit does nothing.
#include <vector>

#include "core/ConnectorTypeIds.h"
#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CLink;

class LinkHandle {
public:
    LinkHandle() = default;
    explicit LinkHandle(CLink* link) : m_link(link) {}
    CLink* Get() const { return m_link; }
    bool IsNull() const;
    bool operator==(const LinkHandle& other) const { return m_link == other.m_link; }

    // The pen width (pixels) within which a point hits the curve at the zoom.
    static float HitPenWidth(float zoom) { return 0.3f * zoom + 4; }
    // The tolerance (pixels) of the flattened curve that distances are measured on.
    static float FlatteningTolerance(float zoom) { return 0.125f * zoom; }

    // --- Ends
    InstHandle GetSourceInst() const;
    // Counted over the source's connectors, inputs first; 0 for a null handle.
    int GetSourceConnectorNumber() const;
    ConnectorTypeId GetSourceConnectorType() const;
    // The link's place in its source output's (target input's) link list; -1 for a null handle.
    int GetSourceLinkPosition() const;
    // Grid units; (0, 0) for a null handle.
    Gdiplus::PointF GetSourcePosition() const;
    InstHandle GetTargetInst() const;
    int GetTargetConnectorIndex() const;
    ConnectorTypeId GetTargetConnectorType() const;
    int GetTargetLinkPosition() const;
    Gdiplus::PointF GetTargetPosition() const;
    // The source connector's colour at the zoom; 0x80000000 for a null handle.
    Gdiplus::ARGB GetDrawColor(float zoom) const;
    // 0 when straight, else "Link Curvature" (also for a null handle).
    float GetTension() const;
    bool HasBendPoints() const;
    bool IsStraight() const;
    // A push or pull depth limit was reached on this link.
    bool HitLimit() const;

    // --- Points
    // Appends the bend points (grid units), growing the vector once.
    void AppendBendPoints(std::vector<Gdiplus::PointF>& points) const;
    std::vector<Gdiplus::PointF> GetBendPoints(float zoom) const;
    // Appends source position, bend points and target position (grid units).
    void GetPathPoints(std::vector<Gdiplus::PointF>& points) const;

    // --- Geometry and hit tests (schematic pixels at the zoom)
    // The box of the curve; without a bend-point list the box of the two ends. Zero for a null
    // handle.
    Gdiplus::RectF GetBounds(float zoom) const;
    // p lies on the curve's outline drawn with the hit pen.
    bool HitTest(Gdiplus::PointF p, float zoom) const;
    // The first curve segment (segment k from path point k to k + 1) whose outline holds p; -1
    // when none does.
    int HitTestSegment(Gdiplus::PointF p, float zoom) const;
    // The first bend point whose square of half-side radius holds p (left and top edges
    // inclusive), with that point in found; -1 and (0, 0) when none.
    int HitTestBendPoint(Gdiplus::PointF p, float radius, float zoom, Gdiplus::PointF& found) const;
    // The distance from p to the flattened curve, with the nearest point and the unit normal there;
    // 1e38, (0, 0) and (0, 1) for a null handle.
    float FindNearestPoint(Gdiplus::PointF p, float zoom, Gdiplus::PointF& nearest, Gdiplus::PointF& normal) const;

    // --- Edits; positions at the zoom are stored rounded half away from zero, limited to 0..32767
    // A new bend point on the segment hit at p: at that segment's place when it lies before the
    // last bend point, else appended; the first bend point made with Shift and Ctrl held makes the
    // link straight. Returns the segment, or -1 (nothing hit, or the list is full).
    int InsertBendPoint(Gdiplus::PointF p, float zoom);
    // Removing the last point drops the list. An index outside the points is ignored.
    void RemoveBendPoint(int i);
    void MoveBendPoint(int i, Gdiplus::PointF p, float zoom);
    // Grid units, for a link whose two ends move together.
    void OffsetBendPoints(int dx, int dy);
    // An empty vector drops the list; more points than a link can hold change nothing.
    void SetBendPoints(std::vector<Gdiplus::PointF> points, float zoom);
    void ToggleStraight();

    // --- Link sets: the links reordered so that those sharing a target input (source output)
    // follow each other in that connector's link order. Null entries are skipped.
    static std::vector<CLink*> GroupByTarget(const std::vector<CLink*>& links);
    static std::vector<CLink*> GroupBySource(const std::vector<CLink*>& links);
    // The same, widened by every other link of those target inputs (source outputs).
    static std::vector<CLink*> WidenToTargetConnectors(const std::vector<CLink*>& links);
    static std::vector<CLink*> WidenToSourceConnectors(const std::vector<CLink*>& links);

private:
    // Source, bends and target at the zoom.
    std::vector<Gdiplus::PointF> ScaledPathPoints(float zoom) const;

    CLink* m_link = nullptr;
};
