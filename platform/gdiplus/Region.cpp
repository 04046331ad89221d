/*
 * Describes an area as a tree whose leaves are empty, infinite, a rectangle or a path, and whose
 * inner nodes join two subtrees by a combine mode. Nodes are const once MakeNode has wrapped them,
 * so regions can share subtrees, and every change installs a new root instead of editing the old
 * one. Combine grows the tree unless a shortcut gives the result directly, and Transform rebuilds
 * it. Bounds and hit tests are worked out by walking the tree recursively on each call, so their
 * cost grows with its size.
 */
#include "platform/gdiplus/Region.h"

#include <algorithm>

#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/PathGeometry.h"

namespace Gdiplus {
namespace detail {
namespace {

// Bounds reported for an infinite region run from -4194304 to 4194304 on both axes. Both constants
// are powers of two, which a float holds exactly.
constexpr REAL kInfiniteOrigin = -4194304.0f;
constexpr REAL kInfiniteSize = 8388608.0f;

// The result is still mutable; callers fill in the fields the kind needs before passing it to
// MakeNode.
RegionNode NodeOf(RegionNode::Kind kind) {
    RegionNode n;
    n.kind = kind;
    return n;
}

std::shared_ptr<const RegionNode> MakeNode(RegionNode node) {
    return std::make_shared<const RegionNode>(std::move(node));
}

// (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5). Rectangles that only touch at an edge give
// an empty one.
RectF Intersection(const RectF& a, const RectF& b) {
    REAL x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    REAL x1 = std::min(a.GetRight(), b.GetRight()), y1 = std::min(a.GetBottom(), b.GetBottom());
    if (x1 <= x0 || y1 <= y0) return RectF();
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

// Empty inputs are skipped because their position would stretch the box: an empty one at the
// origin joined with (100, 100, 10, 10) would otherwise give (0, 0, 110, 110).
RectF UnionOf(const RectF& a, const RectF& b) {
    if (a.IsEmptyArea()) return b;
    if (b.IsEmptyArea()) return a;
    REAL x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    REAL x1 = std::max(a.GetRight(), b.GetRight()), y1 = std::max(a.GetBottom(), b.GetBottom());
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

// Returns a transformed tree and leaves the given nodes alone, since other regions may hold them.
std::shared_ptr<const RegionNode> TransformNode(const std::shared_ptr<const RegionNode>& n, const Matrix& m) {
    switch (n->kind) {
        case RegionNode::Empty:
        case RegionNode::Infinite: return n;
        case RegionNode::Rectangle: {
            const double* e = m.Elements();
            // With both off-diagonal elements zero the matrix only scales and moves, so the result
            // is still an upright rectangle and two opposite corners define it.
            if (e[1] == 0 && e[2] == 0) {
                double x0, y0, x1, y1;
                m.Apply(n->rect.X, n->rect.Y, x0, y0);
                m.Apply(n->rect.GetRight(), n->rect.GetBottom(), x1, y1);
                RegionNode r = NodeOf(RegionNode::Rectangle);
                // A negative scale swaps the corners. Scaling x by -1 takes 10..30 to -10 and -30,
                // which min and abs turn into X = -30, Width = 20; RegionContains needs that
                // order.
                r.rect = RectF(REAL(std::min(x0, x1)), REAL(std::min(y0, y1)), REAL(std::abs(x1 - x0)),
                               REAL(std::abs(y1 - y0)));
                return MakeNode(r);
            }
            // Rotation or shear needs a path to hold the slanted corners. Even a quarter turn
            // comes this way, and the node stays a path afterwards.
            auto path = std::make_shared<GraphicsPath>();
            path->AddRectangle(n->rect);
            path->Transform(&m);
            RegionNode r = NodeOf(RegionNode::Path);
            r.path = path;
            return MakeNode(r);
        }
        case RegionNode::Path: {
            // The node's path is shared and const, so a clone is transformed.
            std::shared_ptr<GraphicsPath> path(n->path->Clone());
            path->Transform(&m);
            RegionNode r = NodeOf(RegionNode::Path);
            r.path = path;
            return MakeNode(r);
        }
        case RegionNode::Combined: {
            RegionNode r = NodeOf(RegionNode::Combined);
            r.mode = n->mode;
            // Left and right keep their places, because exclude and complement depend on the
            // order.
            r.left = TransformNode(n->left, m);
            r.right = TransformNode(n->right, m);
            return MakeNode(r);
        }
    }
    return n;
}

}  // namespace

// For a combined node this is an estimate from the children's boxes, which may be larger than the
// area itself.
RectF RegionBounds(const RegionNode& n) {
    switch (n.kind) {
        case RegionNode::Empty: return RectF();
        case RegionNode::Infinite: return RectF(kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize);
        case RegionNode::Rectangle: return n.rect;
        case RegionNode::Path: {
            RectF b;
            n.path->GetBounds(&b);
            return b;
        }
        case RegionNode::Combined: {
            RectF a = RegionBounds(*n.left), b = RegionBounds(*n.right);
            // Excluding (5, 0, 5, 10) from (0, 0, 10, 10) still reports a width of 10, as the left
            // box is returned whole. Union and xor share the default case.
            switch (n.mode) {
                case CombineModeIntersect: return Intersection(a, b);
                case CombineModeExclude: return a;
                case CombineModeComplement: return b;
                default: return UnionOf(a, b);
            }
        }
    }
    return RectF();
}

bool RegionContains(const RegionNode& n, double x, double y) {
    switch (n.kind) {
        case RegionNode::Empty: return false;
        case RegionNode::Infinite: return true;
        case RegionNode::Rectangle:
            // Right and bottom edges are outside, so neighbours do not overlap: x = 10 belongs to
            // a rectangle starting at 10, not to one covering 0..10.
            return x >= n.rect.X && x < n.rect.GetRight() && y >= n.rect.Y && y < n.rect.GetBottom();
        case RegionNode::Path: return n.path->IsVisible(REAL(x), REAL(y)) != FALSE;
        case RegionNode::Combined: {
            bool a = RegionContains(*n.left, x, y), b = RegionContains(*n.right, x, y);
            switch (n.mode) {
                case CombineModeIntersect: return a && b;
                case CombineModeUnion: return a || b;
                case CombineModeXor: return a != b;
                case CombineModeExclude: return a && !b;
                case CombineModeComplement: return b && !a;
                // Combine does not store a replace node, since it handles that mode before
                // building one.
                default: return b;
            }
        }
    }
    return false;
}

}  // namespace detail

using detail::RegionNode;

Region::Region() : m_root(detail::MakeNode(detail::NodeOf(RegionNode::Infinite))) {}

Region::Region(const RectF& rect) {
    RegionNode n = detail::NodeOf(RegionNode::Rectangle);
    n.rect = rect;
    // X = 10 with Width = -4 becomes X = 6 with Width = 4, the same span with its left edge first.
    if (rect.Width < 0) {
        n.rect.X += rect.Width;
        n.rect.Width = -rect.Width;
    }
    if (rect.Height < 0) {
        n.rect.Y += rect.Height;
        n.rect.Height = -rect.Height;
    }
    // Marking a flat rectangle as Empty lets the shortcuts in Combine recognise it.
    if (n.rect.Width == 0 || n.rect.Height == 0) n.kind = RegionNode::Empty;
    m_root = detail::MakeNode(n);
}

Region::Region(const Rect& rect) : Region(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height))) {}

Region::Region(const GraphicsPath* path) {
    // The root must never be null, because the other methods dereference it unchecked; a failed
    // construction therefore holds an empty region.
    if (!path) {
        SetStatus(InvalidParameter);
        m_root = detail::MakeNode(detail::NodeOf(RegionNode::Empty));
        return;
    }
    RegionNode n = detail::NodeOf(RegionNode::Path);
    // The clone keeps later edits of the caller's path out of the region.
    n.path = std::shared_ptr<const GraphicsPath>(path->Clone());
    m_root = detail::MakeNode(n);
}

Region::Region(std::shared_ptr<const RegionNode> root) : m_root(std::move(root)) {}

Region::~Region() = default;

Status Region::MakeInfinite() {
    m_root = detail::MakeNode(detail::NodeOf(RegionNode::Infinite));
    return Ok;
}

Status Region::MakeEmpty() {
    m_root = detail::MakeNode(detail::NodeOf(RegionNode::Empty));
    return Ok;
}

// This region is the left operand and other the right: exclude keeps this minus other, complement
// keeps other minus this. The references a and b point into nodes that replacing m_root may free,
// so each branch that replaces it returns without using them again.
Status Region::Combine(const Region& other, CombineMode mode) {
    const RegionNode& a = *m_root;
    const RegionNode& b = *other.m_root;
    if (mode == CombineModeReplace) {
        m_root = other.m_root;
        return Ok;
    }
    // The common shortcuts keep clips shallow: infinite ∩ x = x, empty ∪ x = x, and so on.
    switch (mode) {
        case CombineModeIntersect:
            // When b is empty, its root is itself the right answer, so both conditions can take it
            // over.
            if (a.kind == RegionNode::Infinite || b.kind == RegionNode::Empty) {
                m_root = other.m_root;
                return Ok;
            }
            if (b.kind == RegionNode::Infinite || a.kind == RegionNode::Empty) return Ok;
            // Two rectangles collapse into one leaf, so repeated rectangular clipping does not
            // deepen the tree. If they do not overlap, the constructor turns the result into an
            // Empty node.
            if (a.kind == RegionNode::Rectangle && b.kind == RegionNode::Rectangle) {
                *this = Region(detail::Intersection(a.rect, b.rect));
                return Ok;
            }
            break;
        case CombineModeUnion:
            if (a.kind == RegionNode::Empty || b.kind == RegionNode::Infinite) {
                m_root = other.m_root;
                return Ok;
            }
            if (b.kind == RegionNode::Empty || a.kind == RegionNode::Infinite) return Ok;
            break;
        case CombineModeExclude:
            if (b.kind == RegionNode::Empty || a.kind == RegionNode::Empty) return Ok;
            if (b.kind == RegionNode::Infinite) return MakeEmpty();
            break;
        case CombineModeComplement:
            // Nothing of other is left outside an infinite region, and an empty other has nothing
            // to give.
            if (a.kind == RegionNode::Infinite || b.kind == RegionNode::Empty) return MakeEmpty();
            if (a.kind == RegionNode::Empty) {
                m_root = other.m_root;
                return Ok;
            }
            break;
        // Xor with an infinite region has no shortcut, as no leaf kind can express "everything
        // except"; it becomes a combined node.
        case CombineModeXor:
            if (a.kind == RegionNode::Empty) {
                m_root = other.m_root;
                return Ok;
            }
            if (b.kind == RegionNode::Empty) return Ok;
            break;
        default: return SetStatus(InvalidParameter);
    }
    RegionNode n = detail::NodeOf(RegionNode::Combined);
    n.mode = mode;
    // The old root becomes a child of the new one. Combining a region with itself is fine, as both
    // children then point to the same const node.
    n.left = m_root;
    n.right = other.m_root;
    m_root = detail::MakeNode(n);
    return Ok;
}

// Null has to be caught before the temporary Region is built: that constructor would yield an
// empty region, and intersecting with it would wipe this one.
Status Region::Intersect(const GraphicsPath* p) { return p ? Combine(Region(p), CombineModeIntersect) : SetStatus(InvalidParameter); }
Status Region::Intersect(const Region* r) { return r ? Combine(*r, CombineModeIntersect) : SetStatus(InvalidParameter); }
Status Region::Union(const GraphicsPath* p) { return p ? Combine(Region(p), CombineModeUnion) : SetStatus(InvalidParameter); }
Status Region::Union(const Region* r) { return r ? Combine(*r, CombineModeUnion) : SetStatus(InvalidParameter); }
Status Region::Xor(const GraphicsPath* p) { return p ? Combine(Region(p), CombineModeXor) : SetStatus(InvalidParameter); }
Status Region::Xor(const Region* r) { return r ? Combine(*r, CombineModeXor) : SetStatus(InvalidParameter); }
Status Region::Exclude(const GraphicsPath* p) { return p ? Combine(Region(p), CombineModeExclude) : SetStatus(InvalidParameter); }
Status Region::Exclude(const Region* r) { return r ? Combine(*r, CombineModeExclude) : SetStatus(InvalidParameter); }
Status Region::Complement(const GraphicsPath* p) {
    return p ? Combine(Region(p), CombineModeComplement) : SetStatus(InvalidParameter);
}
Status Region::Complement(const Region* r) { return r ? Combine(*r, CombineModeComplement) : SetStatus(InvalidParameter); }

// A pure move keeps rectangles as rectangles in TransformNode.
Status Region::Translate(REAL dx, REAL dy) {
    Matrix m;
    m.Translate(dx, dy);
    return Transform(&m);
}

Status Region::Transform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_root = detail::TransformNode(m_root, *matrix);
    return Ok;
}

Status Region::GetBounds(RectF* rect, const Graphics*) const {
    if (!rect) return SetStatus(InvalidParameter);
    *rect = detail::RegionBounds(*m_root);
    return Ok;
}

// Other kinds count as empty when their bounds have no area, as with two intersected paths whose
// boxes do not meet.
BOOL Region::IsEmpty(const Graphics*) const {
    if (m_root->kind == RegionNode::Empty) return TRUE;
    return detail::RegionBounds(*m_root).IsEmptyArea() ? TRUE : FALSE;
}

// Looks at the root only, so an infinite region with a rectangle excluded answers FALSE.
BOOL Region::IsInfinite(const Graphics*) const { return m_root->kind == RegionNode::Infinite ? TRUE : FALSE; }

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const {
    return detail::RegionContains(*m_root, x, y) ? TRUE : FALSE;
}

}  // namespace Gdiplus
