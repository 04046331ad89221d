// The editor's link gestures: drawing a link from a connector (or picking up an input's last link
// and re-routing it), making a matching component when a link is dropped on empty space with
// Ctrl, deleting and bending links, and the hover mark of the link under the pointer.
#include <algorithm>
#include <cmath>

#include "core/CConnectorBase.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolTip.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/win32/MessageQueue.h"
#include "window/KeyState.h"

using Gdiplus::Bitmap;
using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kNewLinkColour = 0x64000000;
constexpr Gdiplus::ARGB kDarkBendMark = 0xff606060;
constexpr Gdiplus::ARGB kLightBendMark = 0xffffffff;
constexpr float kBendMarkSide = 0.375f;
constexpr int kMaxPaintsPumped = 64;
// Codes below minus this make a module output port (CSchematicWnd::InsertComponentAt).
constexpr int kOutputPortCode = 2000;

PointF ToPoint(POINT p) { return PointF(float(p.x), float(p.y)); }

RectF Span(std::initializer_list<PointF> points) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const PointF& p : points) {
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

RectF Grown(const RectF& r, float by) { return RectF(r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by); }

RectF United(const RectF& a, const RectF& b) {
    if (a.Width <= 0 && a.Height <= 0) return b;
    if (b.Width <= 0 && b.Height <= 0) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

Rect Covering(const RectF& r) {
    if (r.Width <= 0 && r.Height <= 0) return Rect();
    const int x0 = int(std::floor(r.X)), y0 = int(std::floor(r.Y));
    return Rect(x0, y0, int(std::ceil(r.GetRight())) - x0, int(std::ceil(r.GetBottom())) - y0);
}

void PumpPaints() {
    MSG msg{};
    for (int i = 0; i < kMaxPaintsPumped && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

bool IsDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

// --- Drawing a link

LinkHandle CSchematicWnd::PickedUpLink() const {
    InstHandle pressed(nullptr);
    int n = -1;
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(m_linkPressPoint), pressed, n)) return LinkHandle();
    return pressed.IsInputNumber(n) ? pressed.GetLastInputLink(n) : LinkHandle();
}

bool CSchematicWnd::LinkDragSource(InstHandle& source, int& output) const {
    InstHandle pressed(nullptr);
    int n = -1;
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(m_linkPressPoint), pressed, n)) return false;
    if (pressed.IsOutputNumber(n)) {
        source = pressed, output = n;
        return true;
    }
    const LinkHandle link = pressed.GetLastInputLink(n);
    if (link.IsNull()) return false;
    source = link.GetSourceInst(), output = link.GetSourceConnectorNumber();
    return true;
}

bool CSchematicWnd::StartLinkDrag(POINT point) {
    const float z = m_modifier->GetZoom();
    InstHandle pressed(nullptr);
    int n = -1;
    if (!m_modifier->HitTestConnectorAt(SchematicPointOf(point), pressed, n)) return false;
    PointF start;
    if (pressed.IsOutputNumber(n)) {
        start = pressed.GetConnectorPoint(n, z);
    } else {
        const LinkHandle link = pressed.GetLastInputLink(n);
        if (link.IsNull()) return false;
        const PointF source = link.GetSourcePosition();
        start = PointF(source.X * z, source.Y * z);
    }
    if (refreshPending) {
        RebuildBackBuffer();
        refreshPending = false;
    }
    if (m_toolTip->IsShown()) m_toolTip->Hide();
    PumpPaints();
    m_interactionState = kLinkDrag;
    m_linkStart = m_modifier->SchematicToWindow(start);
    m_linkPressPoint = ToPoint(point);
    m_linkEnd = m_linkPressPoint;
    DragLinkEnd(point, point);
    return true;
}

void CSchematicWnd::DragLinkEnd(POINT previous, POINT point) {
    (void)previous;
    if (GetInteractionState() != kLinkDrag) return;
    const float z = m_modifier->GetZoom();
    const PointF previousEnd = m_linkEnd;
    m_linkEnd = ToPoint(point);
    m_linkEndValid = true;
    InstHandle pressed(nullptr), target(nullptr);
    int pressedNumber = -1, targetNumber = -1;
    const bool pressedFound =
        m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(m_linkPressPoint), pressed, pressedNumber);
    const bool onConnector = m_modifier->HitTestConnectorAt(SchematicPointOf(point), target, targetNumber);
    if (onConnector) {
        if (target.IsInputNumber(targetNumber)) {
            const bool itself = target == pressed && targetNumber == pressedNumber;
            const PointF at = target.GetConnectorPoint(targetNumber, z);
            InstHandle source(nullptr);
            int output = -1;
            if (pressedFound && LinkDragSource(source, output) &&
                (itself || target.FindInputLinkIndex(targetNumber, source, output) < 0) &&
                m_modifier->CanAutoLink(source, output, target, targetNumber)) {
                m_linkEnd = m_modifier->SchematicToWindow(at);
            } else {
                m_linkEndValid = false;
            }
        } else {
            m_linkEndValid = false;
        }
    }
    UpdateLinkPreview(!onConnector && IsDown(VK_CONTROL), IsDown(VK_SHIFT));
    if (!pressedFound) {
        // The pressed component went away: the gesture ends, nothing recorded.
        m_linkEndValid = false;
        EndLinkDrag(point, 0);
        return;
    }
    RectF area;
    const LinkHandle picked = PickedUpLink();
    if (!picked.IsNull()) {
        const RectF bounds = m_modifier->SchematicToWindow(picked.GetBounds(z));
        area = Grown(United(bounds, Span({m_linkStart, previousEnd, m_linkEnd})), 2 * z);
    } else {
        area = Grown(Span({m_linkStart, previousEnd, m_linkEnd}), 2 * z);
    }
    if (m_linkPreview) area = United(United(area, LinkPreviewRect(previousEnd)), LinkPreviewRect(m_linkEnd));
    RedrawRect(Covering(area));
}

RectF CSchematicWnd::LinkPreviewRect(PointF end) const {
    if (!m_linkPreview) return RectF();
    const float z = m_modifier->GetZoom();
    return RectF(end.X - 4 * z, end.Y - 4 * z, float(m_linkPreview->GetWidth()), float(m_linkPreview->GetHeight()));
}

void CSchematicWnd::UpdateLinkPreview(bool ctrl, bool shift) {
    if (GetInteractionState() != kLinkDrag || !ctrl) {
        m_linkPreviewShown = false;
        if (GetInteractionState() != kLinkDrag) m_linkPreview.reset();
        return;
    }
    m_linkPreviewShown = true;
    if (shift != m_linkPreviewShift) {
        if (m_linkPreview) {
            const Rect old = Covering(LinkPreviewRect(m_linkEnd));
            m_linkPreview.reset();
            RedrawRect(old);
        }
        m_linkPreviewShift = shift;
    }
    if (m_linkPreview) return;
    InstHandle pressed(nullptr);
    int n = -1;
    if (!LinkDragSource(pressed, n)) return;
    const ConnectorTypeId type = pressed.GetConnectorType(n);
    const int code = shift ? -kOutputPortCode - type : ComponentTypeForConnectorType(type);
    if (code == 0) return;
    const float z = m_modifier->GetZoom();
    // Made where it would be made for an end at (4z, 4z), so the picture is drawn 4z before the end.
    CInstCustom scratch(0, nullptr, nullptr, 0, 0);
    scratch.SetZoom(z);
    const InstHandle made = InsertComponentAt(PointF(4 * z, 3 * z), code, &scratch);
    if (made.IsEmpty()) return;
    const CString description = pressed.GetConnectorDescription(n);
    if (!description.IsEmpty()) made.SetLabel(description);
    const RectF body = made.GetBodyRectScaled(z);
    const int width = int(std::ceil(body.GetRight() + 4 * z)), height = int(std::ceil(body.GetBottom() + 4 * z));
    if (width <= 0 || height <= 0 || width > kMaxPaintableSide || height > kMaxPaintableSide) return;
    auto picture = std::make_unique<Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    {
        Graphics graphics(picture.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        made.DrawAt(&graphics, PointF(0, 0), z);
    }
    m_linkPreview = std::move(picture);
}

void CSchematicWnd::EndLinkDrag(POINT point, UINT flags) {
    m_interactionState = kIdle;
    UpdateLinkPreview(false, false);
    m_connectorHover = false;
    RedrawNow();
    if (!m_linkEndValid) return;
    m_linkEndValid = false;
    CommitLinkDrag(m_linkPressPoint, ToPoint(point), (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0);
}

void CSchematicWnd::CommitLinkDrag(PointF pressPoint, PointF point, bool ctrl, bool shift) {
    const float z = m_modifier->GetZoom();
    InstHandle pressed(nullptr), target(nullptr);
    int n = -1, m = -1;
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(pressPoint), pressed, n)) return;
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(point), target, m)) target = InstHandle(nullptr);
    CSchematicModifier* context = m_modifier.get();
    if (pressed.IsInputNumber(n)) {
        const LinkHandle link = pressed.GetLastInputLink(n);
        if (link.IsNull()) return;
        if (target.IsEmpty() && ctrl) {
            const InstHandle source = link.GetSourceInst();
            const int output = link.GetSourceConnectorNumber();
            target = CreateComponentForConnector(point, z, source.GetConnectorType(output),
                                                 source.GetConnectorDescription(output), shift);
            m = 0;
        }
        if (target.IsEmpty()) {
            PerformAction(m_actionFactory->DeleteTopLink(context, pressed, n));
        } else if (target == pressed && m == n) {
            PerformAction(m_actionFactory->MoveLinkPos(context, pressed, n, -1, 0));
        } else if (target.IsInputNumber(m)) {
            PerformAction(m_actionFactory->MoveLink(context, pressed, n, target, m));
        }
    } else {
        if (target.IsEmpty() && ctrl) {
            target = CreateComponentForConnector(point, z, pressed.GetConnectorType(n), pressed.GetConnectorDescription(n), shift);
            m = 0;
        }
        if (target.IsEmpty() || !target.IsInputNumber(m)) return;
        PerformAction(m_actionFactory->CreateNewLink(context, pressed, n, target, m, false, false));
    }
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

// --- Pressing, deleting and bending links

LinkHandle CSchematicWnd::LinkAt(POINT point) const {
    const float z = m_modifier->GetZoom();
    const PointF p = SchematicPointOf(point);
    if (!m_hoveredLink.IsNull() && m_hoveredLink.HitTest(p, z)) return m_hoveredLink;
    for (const LinkHandle& link : m_modifier->GetShownModuleLinks())
        if (link.HitTest(p, z)) return link;
    return LinkHandle();
}

bool CSchematicWnd::PressOnLink(POINT point, UINT flags) {
    const LinkHandle link = LinkAt(point);
    if (link.IsNull()) return false;
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    if (ctrl && !shift) {
        m_hoveredLink = link;
        DeleteHoveredLink();
    } else if (shift && !ctrl) {
        m_hoveredLink = link;
        OnLinkRemoveAllBendPoints();
    } else {
        StartBendLink(link, point);
    }
    return true;
}

void CSchematicWnd::DeleteHoveredLink() {
    const LinkHandle link = m_hoveredLink;
    ClearLinkHover();
    if (link.IsNull()) return;
    PerformAction(m_actionFactory->DeleteLink(m_modifier.get(), link.GetSourceInst(), link.GetSourceConnectorNumber(),
                                              link.GetTargetInst(), link.GetTargetConnectorIndex()));
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

void CSchematicWnd::StartBendLink(const LinkHandle& link, POINT point) {
    if (refreshPending) {
        RebuildBackBuffer();
        refreshPending = false;
    }
    m_modifier->ClearSelection(true);
    m_modifier->ResetCycles();
    RedrawNow();
    m_interactionState = kBendDrag;
    const float z = m_modifier->GetZoom();
    m_bentLink = link;
    m_bendZoom = z;
    m_oldBendPoints = link.GetBendPoints(z);
    PointF found;
    m_bendIndex = m_bentLink.HitTestBendPoint(SchematicPointOf(point), z * 0.5f, z, found);
    if (m_bendIndex < 0) {
        const int segment = m_bentLink.InsertBendPoint(SchematicPointOf(point), z);
        if (segment >= 0) {
            m_bendIndex = m_bentLink.HitTestBendPoint(SchematicPointOf(point), z * 0.5f, z, found);
            if (m_bendIndex < 0) m_bendIndex = std::min(segment, int(m_bentLink.GetBendPoints(z).size()) - 1);
        }
    }
    DragBendPoint(point);
}

void CSchematicWnd::DragBendPoint(POINT point) {
    if (GetInteractionState() != kBendDrag || m_bentLink.IsNull() || m_bendIndex < 0) return;
    const float z = m_modifier->GetZoom();
    const RectF before = m_bentLink.GetBounds(z);
    m_bentLink.MoveBendPoint(m_bendIndex, SchematicPointOf(point), z);
    const RectF after = m_bentLink.GetBounds(z);
    RedrawRect(Covering(Grown(m_modifier->SchematicToWindow(United(before, after)), z)));
}

void CSchematicWnd::EndBendLink() {
    m_interactionState = kIdle;
    m_bendIndex = -1;
    const LinkHandle link = m_bentLink;
    m_bentLink = LinkHandle();
    if (!link.IsNull())
        PerformAction(m_actionFactory->ChangeLinkPoints(m_modifier.get(), link, std::move(m_oldBendPoints),
                                                        link.GetBendPoints(m_bendZoom), m_bendZoom));
    m_oldBendPoints.clear();
    RedrawNow();
}

// --- The hovered link

Rect CSchematicWnd::GetHoveredLinkRect() const {
    if (m_hoveredLink.IsNull()) return Rect();
    const float z = m_modifier->GetZoom();
    return Covering(Grown(United(m_modifier->SchematicToWindow(m_hoveredLink.GetBounds(z)), GetLinkReadoutArea()), z));
}

void CSchematicWnd::ClearLinkHover() {
    if (m_hoveredLink.IsNull() && !m_linkHover) return;
    const Rect old = GetHoveredLinkRect();
    m_hoveredLink = LinkHandle();
    m_linkHover = false;
    RedrawRect(old);
}

void CSchematicWnd::UpdateLinkHover(POINT point) {
    if (RunMode != 0 || GetInteractionState() != kIdle || IsDown(VK_LMENU) || m_hoveredActionPosition >= 0 || m_connectorHover)
        return;
    const float z = m_modifier->GetZoom();
    const PointF p = SchematicPointOf(point);
    for (const InstHandle& selected : m_modifier->GetSelection()) {
        const RectF body = selected.GetBodyRectScaled(z);
        if (body.Contains(p) || selected.HitResizeCorner(p, z)) return;
    }
    const LinkHandle found = LinkAt(point);
    if (found.IsNull()) {
        ClearLinkHover();
        return;
    }
    if (m_captureReleasedByComponent) {
        RebuildBackBuffer();
        m_captureReleasedByComponent = false;
    }
    if (!(found == m_hoveredLink)) {
        ClearLinkHover();
        m_hoveredLink = found;
    }
    // The link menu clears only the flag; the link under the pointer is hovered again.
    m_linkHover = true;
    PointF nearest, normal;
    found.FindNearestPoint(p, z, nearest, normal);
    if (nearest.X != m_hoverNearest.X || nearest.Y != m_hoverNearest.Y || normal.X != m_hoverNormal.X ||
        normal.Y != m_hoverNormal.Y) {
        m_hoverNearest = nearest;
        m_hoverNormal = normal;
        RedrawRect(GetHoveredLinkRect());
    }
}

// --- Overlays

void CSchematicWnd::DrawLinkDragOverlay(Graphics* graphics) {
    if (!graphics || GetInteractionState() != kLinkDrag) return;
    const float z = m_modifier->GetZoom();
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (m_linkPreviewShown && m_linkPreview) {
        Gdiplus::ColorMatrix half{};
        for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
        half.m[3][3] = 0.5f;
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&half);
        const RectF target = LinkPreviewRect(m_linkEnd);
        graphics->DrawImage(m_linkPreview.get(), target, 0, 0, target.Width, target.Height, Gdiplus::UnitPixel, &attributes);
    }
    const LinkHandle picked = PickedUpLink();
    if (!picked.IsNull()) {
        const PointF scroll = m_modifier->GetScrollOffset();
        const PointF end = m_modifier->WindowToSchematic(m_linkEnd);
        Gdiplus::Matrix saved;
        graphics->GetTransform(&saved);
        graphics->TranslateTransform(-scroll.X, -scroll.Y);
        picked.Get()->Draw(graphics, z, true, &end, 1);
        graphics->SetTransform(&saved);
    } else {
        Gdiplus::Pen pen(Gdiplus::Color(kNewLinkColour), z / 4);
        pen.SetDashStyle(Gdiplus::DashStyleDash);
        graphics->DrawLine(&pen, m_linkStart, m_linkEnd);
    }
    graphics->SetSmoothingMode(mode);
}

void CSchematicWnd::DrawBendOverlay(Graphics* graphics) {
    if (!graphics || GetInteractionState() != kBendDrag || m_bentLink.IsNull()) return;
    const float z = m_modifier->GetZoom();
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const PointF scroll = m_modifier->GetScrollOffset();
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    graphics->TranslateTransform(-scroll.X, -scroll.Y);
    m_bentLink.Get()->Draw(graphics, z, false, nullptr, 1);
    graphics->SetTransform(&saved);
    const Gdiplus::Color colour(m_bentLink.GetDrawColor(z));
    const float luminance = (0.3f * colour.GetR() + 0.59f * colour.GetG() + 0.11f * colour.GetB()) / 255;
    Gdiplus::SolidBrush mark{Gdiplus::Color(luminance > 0.5f ? kDarkBendMark : kLightBendMark)};
    const float side = kBendMarkSide * z;
    for (const PointF& bend : m_bentLink.GetBendPoints(z)) {
        const PointF at = m_modifier->SchematicToWindow(bend);
        graphics->FillRectangle(&mark, at.X - side / 2, at.Y - side / 2, side, side);
    }
    graphics->SetSmoothingMode(mode);
}
