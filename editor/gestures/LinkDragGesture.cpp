/*
 * Drags the end of a new or picked-up link and shows where it would land. FindStart fixes the
 * visible start and has to succeed before Press, which records the pressed point; Move then snaps
 * or rejects the end and repaints, and Release commits it. The link in the schematic stays
 * unchanged until that commit. The pressed connector is found again from m_pressPoint whenever it
 * is needed, so no handle is kept that could go stale. The Ctrl preview is built once and reused
 * until Shift changes.
 */
#include "editor/gestures/LinkDragGesture.h"

#include <cmath>

#include "core/CLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CToolTip.h"
#include "editor/gestures/GestureGeometry.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/win32/MessageQueue.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kNewLinkColour = 0x64000000;
constexpr int kMaxPaintsPumped = 64;
// Codes below minus this make a module output port (CSchematicWnd::InsertComponentAt).
constexpr int kOutputPortCode = 2000;

PointF ToPoint(POINT p) { return PointF(float(p.x), float(p.y)); }

// Dispatches waiting paint messages at once. The limit matters because Windows keeps producing
// WM_PAINT for a window whose update region is not validated, which would otherwise loop for good.
void PumpPaints() {
    MSG msg{};
    for (int i = 0; i < kMaxPaintsPumped && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// GetKeyState sets the high bit of its short while the key is down, which makes the result
// negative.
bool IsDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

LinkDragGesture::LinkDragGesture(CSchematicWnd& window) : SchematicGesture(window) {}

LinkDragGesture::~LinkDragGesture() = default;

LinkHandle LinkDragGesture::PickedUpLink() const {
    const CSchematicModifier& modifier = Window().GetModifier();
    InstHandle pressed(nullptr);
    int n = -1;
    if (!modifier.HitTestConnectorAt(modifier.WindowToSchematic(m_pressPoint), pressed, n)) return LinkHandle();
    // An output never gives a picked-up link, even with links attached; dragging from it starts a
    // new one.
    return pressed.IsInputNumber(n) ? pressed.GetLastInputLink(n) : LinkHandle();
}

bool LinkDragGesture::Source(InstHandle& source, int& output) const {
    const CSchematicModifier& modifier = Window().GetModifier();
    InstHandle pressed(nullptr);
    int n = -1;
    if (!modifier.HitTestConnectorAt(modifier.WindowToSchematic(m_pressPoint), pressed, n)) return false;
    if (pressed.IsOutputNumber(n)) {
        source = pressed, output = n;
        return true;
    }
    // From an input, the drag keeps the far end of its last link, so that link's source output
    // becomes the source here.
    const LinkHandle link = pressed.GetLastInputLink(n);
    if (link.IsNull()) return false;
    source = link.GetSourceInst(), output = link.GetSourceConnectorNumber();
    return true;
}

bool LinkDragGesture::FindStart(POINT point) {
    const CSchematicModifier& modifier = Window().GetModifier();
    const float z = modifier.GetZoom();
    InstHandle pressed(nullptr);
    int n = -1;
    if (!modifier.HitTestConnectorAt(modifier.WindowToSchematic(ToPoint(point)), pressed, n)) return false;
    PointF start;
    if (pressed.IsOutputNumber(n)) {
        start = pressed.GetConnectorPoint(n, z);
    } else {
        const LinkHandle link = pressed.GetLastInputLink(n);
        if (link.IsNull()) return false;
        const PointF source = link.GetSourcePosition();
        // The link's source position is unscaled, unlike GetConnectorPoint's result: at zoom 8,
        // (10, 5) becomes (80, 40).
        start = PointF(source.X * z, source.Y * z);
    }
    m_start = modifier.SchematicToWindow(start);
    return true;
}

void LinkDragGesture::Press(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    if (window.refreshPending) {
        window.RebuildBackBuffer();
        window.refreshPending = false;
    }
    // The tip goes before the paints are pumped, so whatever it covered can be redrawn before the
    // drag begins.
    if (window.GetHoverFeedback().GetToolTip().IsShown()) window.GetHoverFeedback().GetToolTip().Hide();
    PumpPaints();
    m_pressPoint = ToPoint(point);
    m_end = m_pressPoint;
}

void LinkDragGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    CSchematicWnd& window = Window();
    const CSchematicModifier& modifier = window.GetModifier();
    const float z = modifier.GetZoom();
    // Kept for the repaint below, which must also erase the line drawn to the old end.
    const PointF previousEnd = m_end;
    m_end = ToPoint(point);
    m_endValid = true;
    InstHandle pressed(nullptr), target(nullptr);
    int pressedNumber = -1, targetNumber = -1;
    const bool pressedFound = modifier.HitTestConnectorAt(modifier.WindowToSchematic(m_pressPoint), pressed, pressedNumber);
    const bool onConnector = modifier.HitTestConnectorAt(modifier.WindowToSchematic(m_end), target, targetNumber);
    if (onConnector) {
        if (target.IsInputNumber(targetNumber)) {
            // Dropping a picked-up link back on its own input is allowed. It needs this exception
            // because the link is still attached there and the duplicate test would refuse it.
            const bool itself = target == pressed && targetNumber == pressedNumber;
            const PointF at = target.GetConnectorPoint(targetNumber, z);
            InstHandle source(nullptr);
            int output = -1;
            if (pressedFound && Source(source, output) &&
                (itself || target.FindInputLinkIndex(targetNumber, source, output) < 0) &&
                modifier.CanAutoLink(source, output, target, targetNumber)) {
                // The drawn end jumps to the connector's exact point, so the line shows the link
                // as it would be made.
                m_end = modifier.SchematicToWindow(at);
            } else {
                m_endValid = false;
            }
        } else {
            // An output cannot take the end of a link.
            m_endValid = false;
        }
    }
    // Runs after the snap, since the preview is placed by m_end. Over any connector the preview is
    // hidden, as a drop there makes a link and no component.
    UpdatePreview(!onConnector && IsDown(VK_CONTROL), IsDown(VK_SHIFT));
    if (!pressedFound) {
        // The pressed component went away: the gesture ends, nothing recorded.
        m_endValid = false;
        // With m_endValid cleared, Release tidies up and returns before the commit.
        Release(point, 0);
        return;
    }
    RectF area;
    const LinkHandle picked = PickedUpLink();
    if (!picked.IsNull()) {
        const RectF bounds = modifier.SchematicToWindow(picked.GetBounds(z));
        // The picked-up link's bounds are included because its whole course can change with the
        // end. The margin of 2z leaves room for the line's thickness beyond the bare points.
        area = Grown(United(bounds, Span({m_start, previousEnd, m_end})), 2 * z);
    } else {
        area = Grown(Span({m_start, previousEnd, m_end}), 2 * z);
    }
    // Tests the picture and not m_previewShown, so that letting go of Ctrl still repaints the
    // place where the picture was.
    if (m_preview) area = United(United(area, PreviewRect(previousEnd)), PreviewRect(m_end));
    window.RedrawRect(Covering(area));
}

RectF LinkDragGesture::PreviewRect(PointF end) const {
    if (!m_preview) return RectF();
    const float z = Window().GetModifier().GetZoom();
    // The picture was drawn for an end at (4z, 4z) inside it, so its corner lies that far up and
    // left: at zoom 8 and an end at (100, 100) it starts at (68, 68).
    return RectF(end.X - 4 * z, end.Y - 4 * z, float(m_preview->GetWidth()), float(m_preview->GetHeight()));
}

// Without Ctrl the picture is only hidden, not dropped, so pressing Ctrl again shows it without
// rebuilding. Each early return further down leaves m_preview null, and the next move with Ctrl
// tries again.
void LinkDragGesture::UpdatePreview(bool ctrl, bool shift) {
    if (!ctrl) {
        m_previewShown = false;
        return;
    }
    CSchematicWnd& window = Window();
    m_previewShown = true;
    if (shift != m_previewShift) {
        if (m_preview) {
            // The rectangle must be taken before the reset, because PreviewRect is empty once the
            // picture is gone.
            const Rect old = Covering(PreviewRect(m_end));
            m_preview.reset();
            window.RedrawRect(old);
        }
        m_previewShift = shift;
    }
    if (m_preview) return;
    InstHandle pressed(nullptr);
    int n = -1;
    if (!Source(pressed, n)) return;
    const ConnectorTypeId type = pressed.GetConnectorType(n);
    // With Shift, a connector type of 3 gives the code -2003; without it, the type is mapped to a
    // component, and 0 means there is none to show.
    const int code = shift ? -kOutputPortCode - type : ComponentInsertion::ComponentTypeForConnectorType(type);
    if (code == 0) return;
    const float z = window.GetModifier().GetZoom();
    // Made where it would be made for an end at (4z, 4z), so the picture is drawn 4z before the end.
    CInstCustom scratch(0, nullptr, nullptr, 0, 0);
    scratch.SetZoom(z);
    // The component is made inside the local scratch module, so the schematic being edited gains
    // nothing. Scratch has to outlive the drawing below; afterwards only the bitmap remains.
    const InstHandle made = window.GetInsertion().InsertComponentAt(PointF(4 * z, 3 * z), code, &scratch);
    if (made.IsEmpty()) return;
    const CString description = pressed.GetConnectorDescription(n);
    // The connector's description becomes the label before the body is measured, so the size can
    // take it into account.
    if (!description.IsEmpty()) made.SetLabel(description);
    const RectF body = made.GetBodyRectScaled(z);
    // Leaves 4z free beyond the body on the right and bottom: at zoom 8, a right edge at 100.5
    // gives ceil(132.5) = 133 pixels.
    const int width = int(std::ceil(body.GetRight() + 4 * z)), height = int(std::ceil(body.GetBottom() + 4 * z));
    // An empty or oversized picture is given up before any bitmap is allocated.
    if (width <= 0 || height <= 0 || width > kMaxPaintableSide || height > kMaxPaintableSide) return;
    auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    {
        // The inner block ends the Graphics before the bitmap it draws on is handed to m_preview.
        Gdiplus::Graphics graphics(picture.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        made.DrawAt(&graphics, PointF(0, 0), z);
    }
    m_preview = std::move(picture);
}

void LinkDragGesture::Release(POINT point, UINT flags) {
    CSchematicWnd& window = Window();
    // The gesture is ended and its overlay redrawn away before the link is committed, so the
    // commit works on a window no longer in a drag.
    window.GetGestures().End();
    m_previewShown = false;
    m_preview.reset();
    window.GetReadouts().SetConnectorHover(false, window.GetReadouts().GetConnectorHoverPhase());
    window.RedrawNow();
    // m_endValid starts false and is set by Move, so a press and release without movement records
    // nothing.
    if (!m_endValid) return;
    m_endValid = false;
    // Passes the raw pointer position, not the snapped m_end, and takes the keys from the mouse
    // message, while the preview reads the keyboard state.
    window.GetLinks().CommitLinkDrag(m_pressPoint, ToPoint(point), (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0);
}

void LinkDragGesture::PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) {
    if (!graphics || layer != Layer::kOverSelection) return;
    const CSchematicModifier& modifier = Window().GetModifier();
    const float z = modifier.GetZoom();
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (m_previewShown && m_preview) {
        Gdiplus::ColorMatrix half{};
        // An identity matrix with alpha halved: colours stay as they are and an alpha of 200
        // becomes 100.
        for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
        half.m[3][3] = 0.5f;
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&half);
        const RectF target = PreviewRect(m_end);
        // Source and target have the same size, so the picture is not scaled.
        graphics->DrawImage(m_preview.get(), target, 0, 0, target.Width, target.Height, Gdiplus::UnitPixel, &attributes);
    }
    const LinkHandle picked = PickedUpLink();
    if (!picked.IsNull()) {
        const PointF scroll = modifier.GetScrollOffset();
        // The picked-up link draws in schematic pixels under the scroll transform, so the window
        // end is converted first. A new link is drawn straight in window pixels and needs neither.
        const PointF end = modifier.WindowToSchematic(m_end);
        Gdiplus::Matrix saved;
        graphics->GetTransform(&saved);
        graphics->TranslateTransform(-scroll.X, -scroll.Y);
        picked.Get()->Draw(graphics, z, true, &end, 1);
        graphics->SetTransform(&saved);
    } else {
        // The line is a quarter of the zoom wide, 2 pixels at zoom 8.
        Gdiplus::Pen pen(Gdiplus::Color(kNewLinkColour), z / 4);
        pen.SetDashStyle(Gdiplus::DashStyleDash);
        graphics->DrawLine(&pen, m_start, m_end);
    }
    graphics->SetSmoothingMode(mode);
}

LPCSTR LinkDragGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    if (PanReady()) return ProgramCursor(5006);
    CSchematicWnd& window = Window();
    // Comes before the hover test, so a refused end shows 5009 whatever the hover says; it also
    // holds until the first move.
    if (!m_endValid) return ProgramCursor(5009);
    if (window.GetReadouts().IsConnectorHovered()) return ProgramCursor(window.GetReadouts().IsHoveredConnectorUsable() ? 5010 : 5009);
    return ProgramCursor(m_previewShown ? 5025 : 5008);
}

// The drag has changed nothing in the schematic, so clearing its own state is enough. With
// m_endValid false, a later Release would not commit.
void LinkDragGesture::Cancel() {
    m_previewShown = false;
    m_preview.reset();
    m_endValid = false;
}
