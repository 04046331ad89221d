/*
 * Composes the schematic window's picture and brings it to the screen in two ways. The buffered
 * way runs from Paint, RedrawNow or RedrawRect into PaintTo, which lays the module layer down
 * first and the gesture, selection and hover marks over it. The direct way renders one component's
 * area into a temporary bitmap and puts that on the window, bypassing both buffers; DirectRedraw
 * then sets refreshPending so that the next Paint rebuilds them. PaintTo, RedrawNow and RedrawRect
 * hold the synth's redraw lock while they work.
 */
#include "editor/WindowPainting.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "editor/SchematicWindowEngine.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

using namespace Gdiplus;

namespace {

// Opaque light grey, seen wherever the pan picture does not reach.
constexpr ARGB kPanFill = 0xffd8d8d8;
constexpr REAL kFloatEpsilon = 1.1920929e-7f;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, where a plain cast would give 2 and
// -2.
int RoundHalfAway(float value) { return static_cast<int>(std::round(value)); }

bool IsEmptyRect(const RectF& r) { return r.Width <= 0 || r.Height <= 0; }

// Window rectangles beyond this are taken for corrupt requests, not for parts of a window.
constexpr LONG kMaxRedrawCoordinate = 1 << 24;

// Both limits count as inside. The bound also keeps the later widening of the rectangle far from
// integer overflow.
bool IsWithinRedrawRange(const RECT& r) {
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        if (v < -kMaxRedrawCoordinate || v > kMaxRedrawCoordinate) return false;
    return true;
}

// The component redraws test this before rounding, because converting NaN or infinity to int is
// undefined.
bool IsFiniteRect(const RectF& r) {
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// The smallest rectangle holding both; an empty label box (no named connector) adds nothing.
RectF UniteRects(const RectF& a, const RectF& b) {
    // Only b is tested; a is taken as it stands, even when empty.
    if (b.Width <= 0 || b.Height <= 0) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const float x1 = std::max(a.X + a.Width, b.X + b.Width), y1 = std::max(a.Y + a.Height, b.Y + b.Height);
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

// Position and size are rounded separately, so the pixel size does not change with the position. X
// 0.4 with width 10.4 gives 0 to 10, although the true right edge, 10.8, would round to 11.
RECT RoundedWindowRect(const RectF& r) {
    const int x0 = RoundHalfAway(r.X);
    const int y0 = RoundHalfAway(r.Y);
    return RECT{x0, y0, x0 + RoundHalfAway(r.Width), y0 + RoundHalfAway(r.Height)};
}

}  // namespace

bool WindowPainting::HeldBack() const {
    // Run mode never holds painting back, and the force flag overrides every reason below.
    if (!IsSchematicEditable() || m_flags.force) return false;
    return m_window.GetGestures().MovingSelectionOffToolbox() ||
           (m_window.GetInteractionState() >= 3 && m_window.GetInteractionState() <= 12) || m_window.GetPointer().capturedComponent || m_flags.suppress;
}

// False while a gesture is in progress that works over an unchanged module picture; PaintTo then
// copies the module buffer as it is instead of rendering the modules again.
bool WindowPainting::RendersModuleBufferAgain() const {
    return !(m_window.GetGestures().MovingSelectionOffToolbox() ||
             (m_window.GetInteractionState() >= 3 && m_window.GetInteractionState() <= GestureSlot::kPanelRubberBand));
}

void WindowPainting::ReportSkippedFrame() {
    // The flag stays set, so a picture that fails on every paint logs one line, not one per frame.
    if (m_flags.skippedFrameReported) return;
    m_flags.skippedFrameReported = true;
    OutputDebugString("CSchematicWnd: a window picture could not be made; the frame was skipped\r\n");
}

void WindowPainting::Paint() {
    if (HeldBack()) return;
    // Force is good for a single paint: it got this one past HeldBack and is used up here.
    m_flags.force = false;
    // A direct redraw changed the screen but not the buffers, so they are rebuilt before the
    // cached copy is shown; otherwise the old picture would come back.
    if (m_window.refreshPending) {
        m_window.RebuildBackBuffer();
        m_window.refreshPending = false;
    }
    // Must come before the CPaintDC, whose BeginPaint takes over the update region: the copy then
    // covers the whole client area. Invalidating afterwards would leave the window dirty and bring
    // the next WM_PAINT at once.
    if (IsPluginRunMode()) m_window.InvalidateRect(nullptr, FALSE);
    CPaintDC dc(&m_window);
    Graphics* screen = dc.GetGraphics();
    if (!screen) return;
    // Bounded: a bitmap that can never be made must not hold the host's GUI thread.
    for (int round = 0; !m_back.DrawCached(screen); ++round) {
        // Rounds 0 to 3 each compose the picture and try the copy again; when the fifth copy fails
        // too, the frame is given up.
        if (round == kPaintRounds) return ReportSkippedFrame();
        PaintTo(m_back.GetGraphics());
    }
}

void WindowPainting::PaintTo(Graphics* target, const Rect* area) {
    // Any paint brings the GUI timer back, even one whose target turns out to be null.
    if (!m_window.GetTimers().IsRunning(WindowTimers::kGui)) m_window.StartGuiTimer();
    CSynth* synth = m_window.GetModifier().GetSynth();
    // Held until the function returns. RedrawNow and RedrawRect already hold this lock when they
    // get here, so it has to be one that the same thread can take again.
    const auto redrawLock = schematic_engine::LockRedraw(synth);
    RECT client{};
    m_window.GetClientRect(&client);
    const RectF whole(0, 0, REAL(client.right), REAL(client.bottom));
    if (!target) return;
    // Painted anyway: no repaint is asked for.
    if (m_window.GetGestures().ModuleIsGone()) m_window.GetGestures().Drop();
    // While panning, the prepared picture replaces everything: no modules are rendered and no
    // selection or overlay is drawn.
    if (m_window.GetGestures().GetPanPicture()) {
        DrawPanPicture(target, whole);
        return;
    }
    // The area parameter matters only in this branch; the other one renders and shows the whole
    // client area.
    if (!RendersModuleBufferAgain()) {
        const Rect part = area ? *area : Rect(0, 0, client.right, client.bottom);
        m_module.DrawRect(target, &part);
    } else {
        for (int round = 0; !m_module.DrawCached(target); ++round) {
            if (round == kPaintRounds) {
                ReportSkippedFrame();
                break;
            }
            // A buffer without graphics simply uses up a round. Giving up breaks out of this loop
            // only, so the selection and overlays are still drawn.
            if (Graphics* module = m_module.GetGraphics()) m_window.GetModifier().RenderModuleArea(module, whole, false);
        }
    }
    // Remembered in a local so that the refresh switched off here is switched on again below, even
    // if the interaction state changes while the overlays are drawn.
    const bool movingSelection = m_window.GetInteractionState() == GestureSlot::kMovingSelection;
    if (movingSelection) schematic_engine::SetPanelPictureRefresh(synth, false);
    if (SchematicGesture* gesture = m_window.GetGestures().Get()) gesture->PaintOverlay(target, SchematicGesture::Layer::kUnderSelection);
    const bool shade = !IsEmptyRect(m_window.GetRecording().GetHoveredRect()) && m_window.GetRecording().GetHoveredPosition() == 3 && !m_window.GetModifier().AllSelectedAreModules();
    m_window.GetModifier().DrawSelectionOverlay(target, whole, m_window.GetInteractionState() != GestureSlot::kRubberBand, shade, !movingSelection);
    if (movingSelection) schematic_engine::SetPanelPictureRefresh(synth, true);
    DrawOverlays(target);
}

void WindowPainting::DrawPanPicture(Graphics* target, const RectF& area) {
    SolidBrush fill{Color(kPanFill)};
    target->FillRectangle(&fill, area);
    // The scroll offset selects the part of the picture to show, with negative offsets taken as 0.
    // With a picture 1000 wide, an area of 800 and an offset of 300, min(800, 700) leaves 700
    // pixels to draw, and the last 100 keep the fill.
    const PointF offset = m_window.GetModifier().GetScrollOffset();
    const REAL x = std::max(offset.X, 0.0f);
    const REAL y = std::max(offset.Y, 0.0f);
    const REAL width = std::min(area.Width, REAL(m_window.GetGestures().GetPanPicture()->GetWidth()) - x);
    const REAL height = std::min(area.Height, REAL(m_window.GetGestures().GetPanPicture()->GetHeight()) - y);
    // Scrolling past the picture's edge makes a size zero or negative; only the fill is shown
    // then.
    if (width > kFloatEpsilon && height > kFloatEpsilon) {
        // Clone hands over a new bitmap that the caller must delete, or null when it fails.
        std::unique_ptr<Bitmap> part(m_window.GetGestures().GetPanPicture()->Clone(RectF(x, y, width, height), PixelFormat32bppPARGB));
        if (part) target->DrawImage(part.get(), 0.0f, 0.0f);
    }
}

void WindowPainting::DrawOverlays(Graphics* target) {
    if (!IsSchematicEditable()) return;
    m_window.GetRecording().DrawHoveredButton(target);
    // One overlay: the gesture's own, else the first hover mark that applies.
    SchematicGesture* gesture = m_window.GetGestures().Get();
    if (gesture && gesture->HasOverlay()) {
        gesture->PaintOverlay(target, SchematicGesture::Layer::kOverSelection);
    } else if (m_window.GetReadouts().IsConnectorHovered()) {
        m_window.GetReadouts().DrawConnectorHoverOverlay(target);
    } else if (m_window.GetReadouts().IsLinkHovered()) {
        m_window.GetReadouts().DrawLinkHoverOverlay(target);
    } else if (m_window.GetRenaming().IsMarked()) {
        m_window.GetRenaming().DrawMark(target, false);
    }
    // Outside the choice above, so it is drawn along with whichever overlay was picked, and on top
    // of it.
    m_window.GetAutoLinking().Draw(target);
}

// Repaints at once instead of waiting for WM_PAINT, and brings the scroll bars into line with the
// scroll offset.
void WindowPainting::RedrawNow() {
    CSynth* synth = m_window.GetModifier().GetSynth();
    if (!synth || !m_window.m_hWnd) return;
    const auto redrawLock = schematic_engine::LockRedraw(synth);
    RECT client{};
    m_window.GetClientRect(&client);
    if (m_window.GetGestures().GetPanPicture()) {
        // The pan picture is composed without the module buffer, so neither buffer needs to be
        // dropped here.
        m_window.RedrawRect(Rect(0, 0, client.right, client.bottom));
    } else {
        CClientDC dc(&m_window);
        // Both layers go, so the loop has to render the modules afresh as well as the overlays.
        m_back.Release();
        m_module.Release();
        if (Graphics* screen = dc.GetGraphics()) {
            for (int round = 0; !m_back.DrawCached(screen); ++round) {
                if (round == kPaintRounds) {
                    ReportSkippedFrame();
                    break;
                }
                PaintTo(m_back.GetGraphics());
            }
        }
    }
    const PointF offset = m_window.GetModifier().GetScrollOffset();
    m_window.SetScrollPos(SB_HORZ, static_cast<int>(offset.X), TRUE);
    m_window.SetScrollPos(SB_VERT, static_cast<int>(offset.Y), TRUE);
}

void WindowPainting::RedrawRect(const Rect& rectangle) {
    if (rectangle.Width == 0 || rectangle.Height == 0 || !m_window.m_hWnd) return;
    const auto redrawLock = schematic_engine::LockRedraw(m_window.GetModifier().GetSynth());
    CClientDC dc(&m_window);
    Graphics* screen = dc.GetGraphics();
    if (!screen || !m_back.GetGraphics()) return;
    // The back buffer is brought up to date first, then the same rectangle is copied from it, so
    // screen and buffer agree.
    PaintTo(m_back.GetGraphics(), &rectangle);
    m_back.DrawRect(screen, &rectangle);
}

// Refills the buffers without touching the screen; Paint shows the result afterwards. A back
// buffer that has no size yet is left alone.
void WindowPainting::RebuildBackBuffer() {
    if (m_back.GetWidth() <= 0 || m_back.GetHeight() <= 0) return;
    m_back.Release();
    m_module.Release();
    m_back.Recreate();
    if (Graphics* back = m_back.GetGraphics()) PaintTo(back);
}

void WindowPainting::RedrawComponent(CInst* component) {
    const InstHandle handle(component);
    // The handle is tested before component is dereferenced below, so a null component has to end
    // here.
    if ((m_window.GetInteractionState() >= 1 && m_window.GetInteractionState() <= 6) || m_flags.noDirectRedraw || handle.IsEmpty()) return;
    const float zoom = m_window.GetModifier().GetZoom();
    RectF r = handle.GetBodyRectScaled(zoom);
    // The margins scale with the zoom. At zoom 16 the area reaches 4 pixels beyond the body at the
    // left, top and bottom and 12 at the right; user connectors add 68 below.
    r.X -= zoom / 4;
    r.Y -= zoom / 4;
    r.Width += zoom;
    r.Height += zoom / 2 + (component->HasUserConnectors() ? 4.25f * zoom : 0);
    r = m_window.GetModifier().SchematicToWindow(r);
    if (!IsFiniteRect(r)) return;
    DirectRedraw(component, RoundedWindowRect(r), false);
}

void WindowPainting::RedrawComponentRect(CInst* component, const RECT& rectangle) {
    const InstHandle handle(component);
    if ((m_window.GetInteractionState() >= 1 && m_window.GetInteractionState() <= 6) || m_flags.noDirectRedraw || handle.IsEmpty()) return;
    if (!IsWithinRedrawRange(rectangle)) return;
    const float zoom = m_window.GetModifier().GetZoom();
    // An eighth of a grid unit, at least one pixel: zoom 32 gives 4, zoom 16 gives 2, and zoom 4
    // gives 0, which is raised to 1.
    int grow = static_cast<int>(zoom / 8);
    if (grow < 2) grow = 1;
    const RectF own = m_window.GetModifier().SchematicToWindow(handle.GetPanelAreaScaled(zoom));
    if (!IsFiniteRect(own)) return;
    const RECT clip = RoundedWindowRect(own);
    // The widened request is cut to the component's own panel area, so it cannot paint over its
    // neighbours. A request wholly outside the panel comes out empty or crossed and is dropped
    // below.
    const RECT r{std::max(rectangle.left - grow, clip.left), std::max(rectangle.top - grow, clip.top),
                 std::min(rectangle.right + grow, clip.right), std::min(rectangle.bottom + grow, clip.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return;
    DirectRedraw(component, r, true);
}

void WindowPainting::DrawDirect(const RECT& r, bool clipToRect, const std::function<void(Graphics*, const RectF&)>& render) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || width > kMaxPaintableSide || height > kMaxPaintableSide) return;
    Bitmap picture(width, height, PixelFormat32bppPARGB);
    {
        Graphics graphics(&picture);
        // Lets render work in window pixels: for a rectangle from (100, 50) to (140, 80), window
        // point (100, 50) lands on pixel (0, 0) of a 40 x 30 bitmap. The enclosing scope ends the
        // Graphics before the bitmap is used as a source.
        graphics.TranslateTransform(REAL(-r.left), REAL(-r.top));
        render(&graphics, RectF(REAL(r.left), REAL(r.top), REAL(width), REAL(height)));
    }
    CClientDC dc(&m_window);
    if (Graphics* screen = dc.GetGraphics()) {
        if (clipToRect) screen->SetClip(Rect(r.left, r.top, width, height));
        screen->DrawImage(&picture, INT(r.left), INT(r.top));
    }
}

void WindowPainting::DirectRedraw(CInst* component, const RECT& r, bool clipToRect) {
    DrawDirect(r, clipToRect, [&](Graphics* graphics, const RectF& area) {
        m_window.GetModifier().RenderComponents(graphics, area, InstHandle(component));
        // The component is rendered over whatever marks were there, so the overlays have to be
        // drawn again on top.
        DrawOverlays(graphics);
    });
    m_window.refreshPending = true;
}

void WindowPainting::RedrawComponentEdges(CInst* component, bool limit) {
    const InstHandle handle(component);
    if (handle.IsEmpty() || !m_window.m_hWnd) return;
    const float z = m_window.GetModifier().GetZoom();
    const float q = z / 4;
    const RectF b = handle.GetBodyRectScaled(z);
    // Each strip takes in two grid units of the body plus a margin. At zoom 16 the left one runs
    // from 4 pixels outside the body to 36 inside, the right one from 36 inside to 12 outside.
    RectF left(b.X - q, b.Y - q, 2 * z + 2 * q, b.Height + 2 * q);
    RectF right(b.X + b.Width - 2 * z - q, b.Y - q, 2 * z + 2 * q + z / 2, b.Height + 2 * q);
    const std::vector<InstHandle>& selection = m_window.GetModifier().GetSelection();
    // Label boxes widen the strips only when this component is the sole selection.
    if (selection.size() == 1 && selection.front() == handle) {
        left = UniteRects(left, m_window.GetModifier().GetInputLabelsBounds(handle));
        right = UniteRects(right, m_window.GetModifier().GetOutputLabelsBounds(handle));
    }
    left = m_window.GetModifier().SchematicToWindow(left);
    right = m_window.GetModifier().SchematicToWindow(right);
    // The inner edge stays put and the outer one is set 25 grid units away or at the window's
    // edge, whatever the strip's width was. At zoom 16 a left strip ending at 500 starts at 100;
    // one ending at 300 starts at 0. A strip wholly outside the window gets a negative width,
    // which DrawDirect refuses.
    if (limit) {
        RECT client{};
        m_window.GetClientRect(&client);
        const float leftEnd = left.X + left.Width;
        left.X = std::max(0.0f, leftEnd - 25 * z);
        left.Width = leftEnd - left.X;
        right.Width = std::min(right.X + 25 * z, float(client.right)) - right.X;
    }
    for (const RectF& strip : {left, right}) {
        if (!IsFiniteRect(strip)) continue;
        DrawDirect(RoundedWindowRect(strip), false,
                   [&](Graphics* graphics, const RectF& area) { m_window.GetModifier().RenderWithSelection(graphics, area, true); });
    }
}

void WindowPainting::RedrawSelection() {
    const RECT r = RoundedWindowRect(m_window.GetSelectionWindowRect(true));
    m_window.RedrawRect(Rect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    m_window.GetAutoLinking().RedrawProposals();
}

void WindowPainting::RedrawWithoutWaiting() {
    IComponentEngine* synth = m_window.GetModifier().GetEngine();
    if (!synth || !m_window.m_hWnd) return;
    // The redraw mutex is taken before the audio mutex, never waited for inside it: a paint
    // holding it may be waiting for the audio mutex this thread holds.
    CSingleLock painting(&synth->Window().PaintingLock());
    // A zero timeout only tries the mutex. On success it stays held through RedrawNow and is
    // released when painting goes out of scope.
    if (painting.Lock(0)) {
        m_window.RedrawNow();
        return;
    }
    synth->Window().QueueRedraw(nullptr, Gdiplus::RectF(), false);
}
