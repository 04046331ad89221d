/*
 * Answers questions about one link and edits its bend points through a CLink pointer that the
 * handle neither owns nor deletes. For hit tests and distances, the source position, bend points
 * and target position are joined into one path, scaled to the zoom and turned into a curve by
 * AddLinkCurve. Edits run the other way: a pixel position is divided by the zoom and rounded to a
 * stored grid coordinate. The list of bend points exists only while it is needed, and several
 * methods read its mere presence as "has bends".
 */
#include "editor/LinkHandle.h"

#include <algorithm>
#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/LinkDrawing.h"
#include "core/LinkGroups.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// The hit tests depend on the pen's width; the colour is there only because a pen needs one.
constexpr Gdiplus::ARGB kHitPenColour = 0xff000000;
constexpr Gdiplus::ARGB kNoColour = 0x80000000;
// Still a finite float, yet larger than any real distance, so it loses every "nearer than"
// comparison. Squaring it would overflow.
constexpr float kFarAway = 1e38f;
constexpr float kMinSquaredLength = 1e-12f;
constexpr int kMaxStoredCoordinate = 32767;

// One stored coordinate from a position at the zoom.
std::int16_t GridCoordinate(float pixels, float zoom) {
    // For example, 37 pixels at zoom 2 are 18.5 units, stored as 19.
    const float units = std::round(pixels / zoom);
    // Written as a negated comparison so that NaN ends up at 0 together with the negative values.
    if (!(units > 0)) return 0;
    // The limit is applied before the cast, because converting a float outside the range of
    // int16_t is undefined.
    return static_cast<std::int16_t>(std::min(units, static_cast<float>(kMaxStoredCoordinate)));
}

// Takes the two corners in any order; width and height never come out negative.
RectF Normalised(const PointF& a, const PointF& b) {
    return RectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y));
}

RectF Scaled(const RectF& r, float zoom) { return RectF(r.X * zoom, r.Y * zoom, r.Width * zoom, r.Height * zoom); }

float SquaredDistance(const PointF& a, const PointF& b) {
    const float dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}


}  // namespace

// Both ends are required, so every method that has passed this check may dereference source and
// target without testing them again.
bool LinkHandle::IsNull() const { return !m_link || !m_link->GetSource() || !m_link->GetTarget(); }

// --- Ends

InstHandle LinkHandle::GetSourceInst() const { return InstHandle(IsNull() ? nullptr : m_link->GetSource()->GetOwner()); }

// 0 is also the number of a real connector, so callers that must tell the two apart have to ask
// IsNull.
int LinkHandle::GetSourceConnectorNumber() const { return IsNull() ? 0 : m_link->GetSourceConnectorNumber(); }

ConnectorTypeId LinkHandle::GetSourceConnectorType() const { return IsNull() ? 0 : m_link->GetSource()->GetType(); }

int LinkHandle::GetSourceLinkPosition() const { return IsNull() ? -1 : m_link->GetSourcePosition(); }

PointF LinkHandle::GetSourcePosition() const { return IsNull() ? PointF(0, 0) : m_link->GetSource()->GetPosition(); }

InstHandle LinkHandle::GetTargetInst() const { return InstHandle(IsNull() ? nullptr : m_link->GetTarget()->GetOwner()); }

int LinkHandle::GetTargetConnectorIndex() const { return IsNull() ? 0 : m_link->GetTarget()->GetIndex(); }

ConnectorTypeId LinkHandle::GetTargetConnectorType() const { return IsNull() ? 0 : m_link->GetTarget()->GetType(); }

int LinkHandle::GetTargetLinkPosition() const { return IsNull() ? -1 : m_link->GetTargetPosition(); }

PointF LinkHandle::GetTargetPosition() const { return IsNull() ? PointF(0, 0) : m_link->GetTarget()->GetPosition(); }

Gdiplus::ARGB LinkHandle::GetDrawColor(float zoom) const {
    return IsNull() ? kNoColour : m_link->GetSource()->GetDrawColor(zoom);
}

float LinkHandle::GetTension() const {
    return IsNull() ? GetPreferences().m_linkCurvature : m_link->GetCurveTension();
}

// Looks at whether the list exists, not at its count. This holds because RemoveBendPoint and
// SetBendPoints drop a list that becomes empty.
bool LinkHandle::HasBendPoints() const { return !IsNull() && m_link->GetPoints(); }

bool LinkHandle::IsStraight() const { return !IsNull() && m_link->IsStraight(); }

bool LinkHandle::HitLimit() const { return !IsNull() && m_link->HasLimitFlag(); }

// --- Points

void LinkHandle::AppendBendPoints(std::vector<PointF>& points) const {
    if (IsNull()) return;
    const CLinkPoints* bends = m_link->GetPoints();
    if (!bends) return;
    points.reserve(points.size() + static_cast<std::size_t>(bends->GetCount()));
    for (int i = 0; i < bends->GetCount(); ++i) points.emplace_back(bends->GetX(i), bends->GetY(i));
}

std::vector<PointF> LinkHandle::GetBendPoints(float zoom) const {
    std::vector<PointF> points;
    AppendBendPoints(points);
    for (PointF& p : points) p = PointF(p.X * zoom, p.Y * zoom);
    return points;
}

// With n bend points this adds n + 2 points, hence n + 1 segments: two bends give segments 0 to 2.
// HitTestSegment and InsertBendPoint rely on the source being at index 0.
void LinkHandle::GetPathPoints(std::vector<PointF>& points) const {
    if (IsNull()) return;
    points.push_back(GetSourcePosition());
    AppendBendPoints(points);
    points.push_back(GetTargetPosition());
}

std::vector<PointF> LinkHandle::ScaledPathPoints(float zoom) const {
    std::vector<PointF> points;
    GetPathPoints(points);
    for (PointF& p : points) p = PointF(p.X * zoom, p.Y * zoom);
    return points;
}

// --- Geometry and hit tests

RectF LinkHandle::GetBounds(float zoom) const {
    if (IsNull()) return RectF();
    if (!m_link->GetPoints()) return Scaled(Normalised(GetSourcePosition(), GetTargetPosition()), zoom);
    Gdiplus::GraphicsPath curve;
    // The curve is measured in grid units and its box scaled afterwards, so the box grows exactly
    // in proportion to the zoom.
    AddLinkCurve(curve, ScaledPathPoints(1), GetTension());
    RectF bounds;
    curve.GetBounds(&bounds);
    const PointF corner(bounds.X + bounds.Width, bounds.Y + bounds.Height);
    return Scaled(Normalised(PointF(bounds.X, bounds.Y), corner), zoom);
}

bool LinkHandle::HitTest(PointF p, float zoom) const {
    if (IsNull()) return false;
    Gdiplus::GraphicsPath curve;
    AddLinkCurve(curve, ScaledPathPoints(zoom), GetTension());
    // At zoom 1 the pen is 4.3 pixels wide, so p may lie about 2.15 pixels to either side of the
    // curve; at zoom 10 it is 7 pixels wide.
    const Gdiplus::Pen pen(Gdiplus::Color(kHitPenColour), HitPenWidth(zoom));
    return curve.IsOutlineVisible(p, &pen) != FALSE;
}

int LinkHandle::HitTestSegment(PointF p, float zoom) const {
    if (IsNull()) return -1;
    const std::vector<PointF> points = ScaledPathPoints(zoom);
    const float tension = GetTension();
    const Gdiplus::Pen pen(Gdiplus::Color(kHitPenColour), HitPenWidth(zoom));
    for (int k = 0; k + 1 < static_cast<int>(points.size()); ++k) {
        Gdiplus::GraphicsPath segment;
        // The whole path is passed along with k, not just the segment's two ends, since the shape
        // of a smooth curve between two points also depends on their neighbours.
        AddLinkCurve(segment, points, tension, k);
        // Near a bend point the outlines of both adjoining segments can hold p; the lower number
        // wins.
        if (segment.IsOutlineVisible(p, &pen)) return k;
    }
    return -1;
}

int LinkHandle::HitTestBendPoint(PointF p, float radius, float zoom, PointF& found) const {
    found = PointF(0, 0);
    const std::vector<PointF> bends = GetBendPoints(zoom);
    for (std::size_t i = 0; i < bends.size(); ++i) {
        const PointF& b = bends[i];
        // Half-open on both axes: with a bend at 10 and radius 3, 7 is a hit and 13 is not.
        if (b.X - radius <= p.X && p.X < b.X + radius && b.Y - radius <= p.Y && p.Y < b.Y + radius) {
            found = b;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares three kinds of candidates on the flattened curve: its two ends, the foot of the
// perpendicular on each segment, and the inner corners. Distances stay squared until the return,
// and the direction of the winning segment is carried along to give the normal.
float LinkHandle::FindNearestPoint(PointF p, float zoom, PointF& nearest, PointF& normal) const {
    nearest = PointF(0, 0);
    normal = PointF(0, 1);
    if (IsNull()) return kFarAway;
    Gdiplus::GraphicsPath curve;
    AddLinkCurve(curve, ScaledPathPoints(zoom), GetTension());
    // The tolerance grows with the zoom, staying at an eighth of a grid unit.
    curve.Flatten(nullptr, FlatteningTolerance(zoom));
    const std::vector<PointF>& q = curve.Points();
    if (q.empty()) return kFarAway;
    // A single point has no direction, so the normal keeps its default (0, 1).
    if (q.size() == 1) {
        nearest = q.front();
        return std::sqrt(SquaredDistance(p, q.front()));
    }
    const std::size_t n = q.size();
    // The nearer end first, with the direction of its end segment.
    PointF best = q[0];
    PointF direction(q[1].X - q[0].X, q[1].Y - q[0].Y);
    float bestSquared = SquaredDistance(p, q[0]);
    if (SquaredDistance(p, q[n - 1]) <= bestSquared) {
        best = q[n - 1];
        direction = PointF(q[n - 1].X - q[n - 2].X, q[n - 1].Y - q[n - 2].Y);
        bestSquared = SquaredDistance(p, q[n - 1]);
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const PointF d(q[k + 1].X - q[k].X, q[k + 1].Y - q[k].Y);
        // This is the squared length, which s and cross below are measured against.
        const float length = std::max(d.X * d.X + d.Y * d.Y, kMinSquaredLength);
        const PointF v(p.X - q[k].X, p.Y - q[k].Y);
        const float s = v.X * d.X + v.Y * d.Y;
        if (s < -1 || s - 1 > length) continue;
        const float cross = v.X * d.Y - v.Y * d.X;
        // For a segment from (0, 0) to (10, 0) and p at (4, 3), s is 40, length 100 and cross -30:
        // the squared distance is 900 / 100 = 9, and the foot lies 40 / 100 along the segment, at
        // (4, 0).
        const float squared = cross * cross / length;
        if (squared < bestSquared) {
            bestSquared = squared;
            best = PointF(q[k].X + d.X * (s / length), q[k].Y + d.Y * (s / length));
            direction = d;
        }
    }
    // Outside a sharp bend no segment's foot lies within its segment: the corner itself is nearest.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const float squared = SquaredDistance(p, q[k]);
        if (squared < bestSquared) {
            bestSquared = squared;
            best = q[k];
            // A corner joins two directions; the one of the segment leading into it is used.
            direction = PointF(q[k].X - q[k - 1].X, q[k].Y - q[k - 1].Y);
        }
    }
    nearest = best;
    const float length = std::hypot(direction.X, direction.Y);
    // The direction turned by a quarter: (10, 0) gives (0, -1). Which side it points to therefore
    // depends on the path running from source to target.
    if (length > 0) normal = PointF(direction.Y / length, -direction.X / length);
    return std::sqrt(bestSquared);
}

// --- Edits

int LinkHandle::InsertBendPoint(PointF p, float zoom) {
    if (IsNull()) return -1;
    const CLinkPoints* existing = m_link->GetPoints();
    // The full list and the missed curve are both ruled out before MakePoints, so a call that
    // returns -1 leaves the link unchanged and creates no empty list.
    if (existing && existing->GetCount() >= CLinkPoints::kMaxPoints) return -1;
    const int k = HitTestSegment(p, zoom);
    if (k < 0) return -1;
    CLinkPoints& bends = m_link->MakePoints();
    const std::int16_t x = GridCoordinate(p.X, zoom), y = GridCoordinate(p.Y, zoom);
    // Segment k ends at bend point k, so inserting there puts the new point between the segment's
    // ends. With two bends, a hit on segment 1 makes the new point number 1, while segment 2 runs
    // to the target and its point is appended as number 2. Either way the returned k is also the
    // new point's index.
    if (k < bends.GetCount()) {
        bends.Insert(k, x, y);
    } else {
        bends.Add(x, y);
    }
    // A negative GetKeyState means the key is down. The count is taken after the insertion, so 1
    // means this was the link's first bend point.
    if (bends.GetCount() == 1 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0) m_link->SetStraight(true);
    return k;
}

void LinkHandle::RemoveBendPoint(int i) {
    if (IsNull()) return;
    CLinkPoints* bends = m_link->GetPoints();
    if (!bends || i < 0 || i >= bends->GetCount()) return;
    bends->Remove(i);
    // An empty list left behind would still make HasBendPoints true and send GetBounds through the
    // curve.
    if (bends->GetCount() == 0) m_link->DropPoints();
}

void LinkHandle::MoveBendPoint(int i, PointF p, float zoom) {
    if (IsNull()) return;
    CLinkPoints* bends = m_link->GetPoints();
    if (!bends || i < 0 || i >= bends->GetCount()) return;
    // A position outside the grid is limited, not refused: a point dragged past the left edge
    // stays at 0.
    bends->Set(i, GridCoordinate(p.X, zoom), GridCoordinate(p.Y, zoom));
}

// The offsets are neither scaled nor limited here, only narrowed to 16 bits, so they must fit that
// range.
void LinkHandle::OffsetBendPoints(int dx, int dy) {
    if (IsNull()) return;
    if (CLinkPoints* bends = m_link->GetPoints())
        bends->Offset(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
}

void LinkHandle::SetBendPoints(std::vector<PointF> points, float zoom) {
    const std::vector<PointF> given = std::move(points);
    // Checked before anything is touched, so the new points are taken over completely or not at
    // all.
    if (IsNull() || given.size() > static_cast<std::size_t>(CLinkPoints::kMaxPoints)) return;
    if (given.empty()) {
        m_link->DropPoints();
        return;
    }
    CLinkPoints& bends = m_link->MakePoints();
    // MakePoints can hand back the list the link already has, so the old points must go before the
    // new ones are added.
    bends.Clear();
    for (const PointF& p : given) bends.Add(GridCoordinate(p.X, zoom), GridCoordinate(p.Y, zoom));
}

// Only the flag changes; the bend points are kept, so a second toggle restores the earlier curve.
void LinkHandle::ToggleStraight() {
    if (!IsNull()) m_link->SetStraight(!m_link->IsStraight());
}

// --- Link sets

std::vector<CLink*> LinkHandle::GroupByTarget(const std::vector<CLink*>& links) { return GroupLinksByTarget(links); }

std::vector<CLink*> LinkHandle::GroupBySource(const std::vector<CLink*>& links) { return GroupLinksBySource(links); }

// Like the other link-set functions, this is static and works on plain link pointers, so no handle
// is needed; the given list stays as it is and the result is a new one.
std::vector<CLink*> LinkHandle::WidenToTargetConnectors(const std::vector<CLink*>& links) {
    return WidenLinksByTarget(links);
}

std::vector<CLink*> LinkHandle::WidenToSourceConnectors(const std::vector<CLink*>& links) {
    return WidenLinksBySource(links);
}
