/*
 * Represents an area as a binary tree of nodes reached through shared pointers to const, so
 * regions can share nodes. The rectangle overloads of the five set operations wrap their argument
 * in a temporary Region and hand it to Combine with the matching mode. The outcome of a call is
 * its returned Status, while the root pointer is the region's only data besides the inherited last
 * status.
 */
#pragma once
// An area of the plane: empty, infinite, a rectangle, a path, or two regions combined by
// intersection, union, xor, exclusion or complement. Graphics keeps its clip as a region.
#include <memory>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class Graphics;
class GraphicsPath;
class Matrix;

namespace detail {
// An incomplete type is enough here, because a shared_ptr member can be declared before its target
// is defined. The definition follows the class.
struct RegionNode;
}

class Region : public StatusHolder {
public:
    Region();  // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // The copy shares the node tree instead of duplicating it, and it also takes over the pending
    // last status from the base.
    Region(const Region&) = default;
    Region& operator=(const Region&) = default;
    ~Region();

    // The caller owns the returned object and must delete it.
    Region* Clone() const { return new Region(*this); }

    Status MakeInfinite();
    Status MakeEmpty();

    Status Intersect(const RectF& rect) { return Combine(Region(rect), CombineModeIntersect); }
    Status Intersect(const Rect& rect) { return Combine(Region(rect), CombineModeIntersect); }
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);
    Status Union(const RectF& rect) { return Combine(Region(rect), CombineModeUnion); }
    Status Union(const Rect& rect) { return Combine(Region(rect), CombineModeUnion); }
    Status Union(const GraphicsPath* path);
    Status Union(const Region* region);
    Status Xor(const RectF& rect) { return Combine(Region(rect), CombineModeXor); }
    Status Xor(const Rect& rect) { return Combine(Region(rect), CombineModeXor); }
    Status Xor(const GraphicsPath* path);
    Status Xor(const Region* region);
    Status Exclude(const RectF& rect) { return Combine(Region(rect), CombineModeExclude); }
    Status Exclude(const Rect& rect) { return Combine(Region(rect), CombineModeExclude); }
    Status Exclude(const GraphicsPath* path);
    Status Exclude(const Region* region);
    Status Complement(const RectF& rect) { return Combine(Region(rect), CombineModeComplement); }
    Status Complement(const Rect& rect) { return Combine(Region(rect), CombineModeComplement); }
    Status Complement(const GraphicsPath* path);
    Status Complement(const Region* region);

    Status Translate(REAL dx, REAL dy);
    Status Transform(const Matrix* matrix);

    Status GetBounds(RectF* rect, const Graphics* g = nullptr) const;
    BOOL IsEmpty(const Graphics* g = nullptr) const;
    BOOL IsInfinite(const Graphics* g = nullptr) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const { return IsVisible(point.X, point.Y, g); }

    // For the layer's own use.
    Status Combine(const Region& other, CombineMode mode);
    // This is a reference to the member itself, so it shows later changes and dangles once the
    // region is gone. Copy the pointer to hold on to a tree.
    const std::shared_ptr<const detail::RegionNode>& Root() const { return m_root; }

private:
    explicit Region(std::shared_ptr<const detail::RegionNode> root);
    std::shared_ptr<const detail::RegionNode> m_root;
};

namespace detail {

// A default-made node is infinite. Nodes are shared between regions, so one that a region already
// holds must not be altered in place.
struct RegionNode {
    enum Kind { Empty, Infinite, Rectangle, Path, Combined } kind = Infinite;
    RectF rect;
    std::shared_ptr<const GraphicsPath> path;
    CombineMode mode = CombineModeIntersect;
    std::shared_ptr<const RegionNode> left, right;
};

// The bounds of a node (a huge square for infinite parts).
RectF RegionBounds(const RegionNode& node);
bool RegionContains(const RegionNode& node, double x, double y);

}  // namespace detail
}  // namespace Gdiplus
