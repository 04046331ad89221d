/*
 * Shows the content linked to a view output in a rectangle of a module's panel and, when switched
 * on, inside an outer view as well; both places share one view size. Drawing, mouse events and
 * collections travel from the view input to the output, with coordinates shifted into the view on
 * the way. Redraws, captures and area queries travel back towards the input. Requests that start
 * here take a new trigger id, by which several of the forwarded calls recognise a repeat. Size
 * changes pass through ClampPlacement before the content is told of its new area.
 */
#include "modules/CInstModuleGui.h"

#include <algorithm>
#include <cmath>

#include "core/CClipScope.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CRenderQualityScope.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/MousePositionInfo.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessOut.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr UINT kFrontPanelCaption = 23493;
constexpr UINT kFrontPanelDescription = 23492;
constexpr UINT kPropertiesCaption = 23495;
constexpr UINT kPropertiesDescription = 23494;
constexpr float kEpsilon = 1.1920929e-7f;

// Values read from a file are limited before use, as the module's own are: a damaged record must
// not ask for a huge or NaN-sized panel.
constexpr float kMaxPanelSize = 10000.0f;
constexpr float kMaxPosition = 20000.0f;

// Infinity counts as damage like NaN and gives the fallback, not the nearer limit. A stored width
// of 20000 becomes 10000, while an infinite one becomes the default width.
float Limited(float value, float low, float high, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

// Negative sizes count as thin too. That is how two rectangles that do not meet show up after
// intersection: a clip ending at 5 and a view starting at 8 give a width of -3.
bool ThinRect(const Gdiplus::RectF& rect) { return rect.Width <= kEpsilon || rect.Height <= kEpsilon; }

// One side of the re-anchoring: the new position and size of an edge pair.
void Reanchor(bool low, bool high, float area, float anchorPos, float anchorSize, float& pos, float& size) {
    // anchorPos is the old position minus the old area size, so adding the new area size makes an
    // edge follow the area's far side. Take position 5, size 10 and area 20, so anchorPos is -15,
    // and let the area grow to 24. With both flags the view moves to 9 and keeps size 10. With low
    // alone the right edge stays at 15, giving 9 and size 6. With high alone the position stays 5
    // and the size becomes 14. With neither flag nothing changes.
    if (low && high) {
        pos = area + anchorPos;
    } else if (low) {
        const float right = pos + size;
        size = std::max(1.0f, right - (area + anchorPos));
        pos = right - size;
    } else if (high) {
        size = std::max(1.0f, anchorPos + anchorSize + area - pos);
    }
}

// A view edge before its minimum moves onto it and the view shrinks by as much.
void PullToMinimum(float& position, float& size, float minimum) {
    // The far edge stays where it was: position -2 and size 8 with minimum 1 become 1 and 5. The
    // size can drop to zero or below here; the last step of ClampPlacement raises it to at least
    // 1.
    if (position >= minimum) return;
    size -= minimum - position;
    position = minimum;
}

}  // namespace

CInstModuleGui::CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstModuleGui(typeId, synth, parent, x, y, true) {}

// With registerWithModule false the GUI does not enter the module's list, yet the destructor still
// asks for its removal. The same happens after DetachLinks, so RemoveModuleGui must accept a GUI
// that is not in the list.
CInstModuleGui::CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                               bool registerWithModule)
    : CInst(typeId, synth, parent, x, y),
      m_controlArea(this),
      m_width(typeId == kPropertiesPanelTypeId ? 20.0f : 6.0f),
      m_height(typeId == kPropertiesPanelTypeId ? 8.0f : 3.0f),
      m_typeId(typeId) {
    if (registerWithModule && m_parent) m_parent->AddModuleGui(this);
}

CInstModuleGui::~CInstModuleGui() {
    if (m_parent) m_parent->RemoveModuleGui(this);
}

CString CInstModuleGui::GetCaption() {
    return ResourceString(IsPropertiesPanel() ? kPropertiesCaption : kFrontPanelCaption);
}

CString CInstModuleGui::GetDescription() {
    return ResourceString(IsPropertiesPanel() ? kPropertiesDescription : kFrontPanelDescription);
}

// --- Record

void CInstModuleGui::LoadData(CArchive& ar, std::int16_t version) {
    // The sizes set by the constructor for this kind of panel, kept as fallbacks for a width or
    // height that is not finite.
    const float defaultWidth = m_width;
    const float defaultHeight = m_height;
    float viewX = 0, viewY = 0, width = 0, height = 0;
    ar >> viewX >> viewY;
    // Records before version 155 store the size as two 32-bit integers and have no anchor byte.
    // Reading either in the other form would shift everything after it.
    if (version < 155) {
        std::int32_t w = 0, h = 0;
        ar >> w >> h;
        width = static_cast<float>(w);
        height = static_cast<float>(h);
    } else {
        ar >> width >> height;
    }
    std::unique_ptr<Gdiplus::RectF> anchor;
    BYTE anchorByte = 0;
    if (version >= 155) {
        ar >> anchorByte;
        // Bit 0x10 says that an anchor rectangle follows; the edge flags share the byte.
        if (anchorByte & 0x10) {
            anchor = std::make_unique<Gdiplus::RectF>();
            ar >> anchor->X >> anchor->Y >> anchor->Width >> anchor->Height;
        }
    }
    BYTE marginByte = 0;
    ar >> marginByte;
    Gdiplus::RectF placement = m_placement;
    // When the view touches all four margins the record holds no placement, since the panel size
    // gives it. SaveData leaves the rectangle out under the same condition, and the two must stay
    // in step.
    const bool allMargins = (marginByte & RectEdgeBool::All) == RectEdgeBool::All;
    if (!allMargins) ar >> placement.X >> placement.Y >> placement.Width >> placement.Height;
    BYTE shown = 0;
    ar >> shown;

    // Everything is read: only now does the GUI change, so a short record leaves it as it was.
    m_viewX = Limited(viewX, -kMaxPosition, kMaxPosition, 0);
    m_viewY = Limited(viewY, -kMaxPosition, kMaxPosition, 0);
    m_width = Limited(width, 0, kMaxPanelSize, defaultWidth);
    m_height = Limited(height, 0, kMaxPanelSize, defaultHeight);
    if (version >= 155) m_anchorFlags.SetBits(anchorByte & RectEdgeBool::All);
    if (anchor) {
        anchor->X = Limited(anchor->X, -kMaxPosition, kMaxPosition, 0);
        anchor->Y = Limited(anchor->Y, -kMaxPosition, kMaxPosition, 0);
        anchor->Width = Limited(anchor->Width, 0, kMaxPanelSize, 1);
        anchor->Height = Limited(anchor->Height, 0, kMaxPanelSize, 1);
        m_anchor = std::move(anchor);
    }
    m_marginFlags.SetBits(marginByte & RectEdgeBool::All);
    if (!allMargins) {
        m_placement.X = Limited(placement.X, -kMaxPosition, kMaxPosition, 1);
        m_placement.Y = Limited(placement.Y, -kMaxPosition, kMaxPosition, 1);
        m_placement.Width = Limited(placement.Width, 0, kMaxPanelSize, 2);
        m_placement.Height = Limited(placement.Height, 0, kMaxPanelSize, 1);
    } else if (marginByte & 0x10) {
        // In the margin byte 0x10 means a panel without a frame. A panel of 6 by 3 then gets a
        // view at -1, 0 of size 4 by 3.
        m_placement = Gdiplus::RectF(-1, 0, m_width - 2, m_height);
    } else {
        // With a frame the view keeps its present position and gives up 4 units of width and 2 of
        // height: a panel of 6 by 3 gets a view of 2 by 1.
        m_placement.Width = m_width - 4;
        m_placement.Height = m_height - 2;
    }
    m_shownInParent = shown ? 1 : 0;
}

// Writes the layout that LoadData reads for version 155 and later, in the same order. The frame
// bit is stored inverted and comes from HasFrame, which may pull the value of input 2 while
// saving.
void CInstModuleGui::SaveData(CArchive& ar) {
    ar << m_viewX << m_viewY << m_width << m_height;
    ar << static_cast<BYTE>(m_anchorFlags.Bits() | (m_anchor ? 0x10 : 0));
    if (m_anchor) ar << m_anchor->X << m_anchor->Y << m_anchor->Width << m_anchor->Height;
    ar << static_cast<BYTE>(m_marginFlags.Bits() | (HasFrame() ? 0 : 0x10));
    if (m_marginFlags.Bits() != RectEdgeBool::All)
        ar << m_placement.X << m_placement.Y << m_placement.Width << m_placement.Height;
    ar << m_shownInParent;
}

// --- Membership

void CInstModuleGui::DetachLinks() {
    CInst::DetachLinks();
    if (m_parent) m_parent->RemoveModuleGui(this);
}

void CInstModuleGui::ReattachLinks() {
    CInst::ReattachLinks();
    if (m_parent) m_parent->AddModuleGui(this);
}

bool CInstModuleGui::IsDisplayedPanel() const { return m_parent && m_parent->GetDisplayedPanel() == this; }

// --- Kind and switches

bool CInstModuleGui::IsPropertiesPanel() const { return m_typeId == kPropertiesPanelTypeId; }

// A missing input reads as false.
bool CInstModuleGui::PullBoolean(int input) {
    CConnectorIn* connector = InputAt(input);
    return connector && connector->R2L_GetBoolean(NextTriggerId());
}

// A linked input 1 decides, even when its value is false; the stored default counts only while
// nothing is linked.
bool CInstModuleGui::AcceptsMouseMoves() {
    const CConnectorIn* input = InputAt(1);
    if (input && !input->GetLinks().empty()) return PullBoolean(1);
    return m_mouseMovesDefault != 0;
}

// A properties panel keeps its frame whatever input 2 says; a front panel loses it while input 2
// is true.
bool CInstModuleGui::HasFrame() { return IsPropertiesPanel() || !PullBoolean(2); }

bool CInstModuleGui::IsViewOutputUnlinked() const {
    const CConnectorOut* output = ViewOutput();
    return output && output->GetLinks().empty();
}

// Testing also records the id, so a handler must ask once per request: a second call with the same
// id returns true. It stops content reached over two links from being handled twice. Just the
// latest id is remembered.
bool CInstModuleGui::AlreadyServed(TriggerId id) {
    if (id == m_lastTriggerId) return true;
    m_lastTriggerId = id;
    return false;
}

// --- Geometry

Gdiplus::RectF CInstModuleGui::GetViewRect() const {
    // The position is the one in the outer view, while the size is that of the placement, because
    // both places show the same view.
    if (!m_parent) return Gdiplus::RectF();
    return Gdiplus::RectF(m_viewX, m_viewY, m_placement.Width, m_placement.Height);
}

// Works from the view outwards: the panel takes the size that fits the new view and its margins.
// With placement x 1, a view 10 wide and a right margin of 1, the panel becomes 12 wide.
void CInstModuleGui::SetViewRect(bool userChange, const Gdiplus::RectF& rect) {
    m_viewX = rect.X;
    m_viewY = rect.Y;
    m_placement.Width = rect.Width;
    m_placement.Height = rect.Height;
    m_width = m_placement.X + m_placement.Width + RightMargin();
    m_height = m_placement.Y + m_placement.Height + BottomMargin();
    // The flags are cleared during the layout so that the requested size decides and not the edges
    // touched before. UpdateMarginFlags sets them again from the result.
    m_marginFlags.SetBits(0);
    if (IsDisplayedPanel())
        m_parent->RefreshLayout();
    else
        Relayout();
    UpdateMarginFlags();
    // A change by the user becomes the new anchor. A change that follows the outer area keeps the
    // old one, so repeated resizing is measured from the same reference and does not drift.
    if (userChange) {
        CaptureAnchor();
    } else if (IComponentEngine* synth = GetEngine()) {
        synth->HostWrapper().OnModuleGuiResized(this);
    }
}

void CInstModuleGui::SetEdgeFlags(bool recapture, std::uint8_t bits, bool on) {
    m_anchorFlags.Set(bits, on);
    if (recapture) CaptureAnchor();
}

void CInstModuleGui::CaptureAnchor() {
    // The old anchor goes first: without an input or an area to measure against, none remains and
    // L2R_ViewAreaChanged then leaves the view alone.
    m_anchor.reset();
    CConnectorIn* input = ViewInput();
    const Gdiplus::RectF* area = input ? input->R2L_GetViewArea(NextTriggerId()) : nullptr;
    if (!area) return;
    // The position is stored relative to the area's size, the form Reanchor expects: view x 5 in
    // an area 20 wide gives -15.
    m_anchor = std::make_unique<Gdiplus::RectF>(m_viewX - area->Width, m_viewY - area->Height, m_placement.Width,
                                                m_placement.Height);
}

void CInstModuleGui::SetAnchor(const Gdiplus::RectF& anchor) {
    if (!m_anchor) m_anchor = std::make_unique<Gdiplus::RectF>();
    *m_anchor = anchor;
}

void CInstModuleGui::ClampPlacement() {
    Gdiplus::RectF& p = m_placement;
    const float minX = MinX(), minY = MinY();
    const float maxRight = m_width - RightMargin();
    const float maxBottom = m_height - BottomMargin();
    PullToMinimum(p.X, p.Width, minX);
    PullToMinimum(p.Y, p.Height, minY);
    // A view that sticks out on the far side is moved back before it is shrunk. With a right limit
    // of 11, a view at 8 of width 5 moves to 6 and keeps its width. One of width 20 at 1 moves to
    // -9, and the steps below turn that into 1 and 10.
    p.X = std::min(p.X, maxRight - p.Width);
    p.Y = std::min(p.Y, maxBottom - p.Height);
    // A view larger than the room between the margins was just pushed past the minimum: it comes
    // back and shrinks to the room, where a second clamp would put it, so clamping again changes
    // nothing. In a panel without room for one unit the view stays at the minimum, one unit large.
    PullToMinimum(p.X, p.Width, minX);
    PullToMinimum(p.Y, p.Height, minY);
    p.Width = std::max(1.0f, std::min(p.Width, maxRight - p.X));
    p.Height = std::max(1.0f, std::min(p.Height, maxBottom - p.Y));
}

// Records which margins the view touches; Relayout uses the right and bottom flags to stretch it
// with the panel. The comparison is exact, so an edge a fraction of a unit short does not count as
// touching.
void CInstModuleGui::UpdateMarginFlags() {
    const Gdiplus::RectF& p = m_placement;
    std::uint8_t bits = 0;
    if (p.X == MinX()) bits |= RectEdgeBool::Left;
    if (p.Y == MinY()) bits |= RectEdgeBool::Top;
    if (p.X + p.Width == m_width - RightMargin()) bits |= RectEdgeBool::Right;
    if (p.Y + p.Height == m_height - BottomMargin()) bits |= RectEdgeBool::Bottom;
    m_marginFlags.SetBits(bits);
}

void CInstModuleGui::SendViewAreaChanged() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->Session().AreGuiLayoutTriggersOn()) return;
    if (CConnectorOut* output = ViewOutput()) output->L2R_ViewAreaChanged(NextTriggerId());
}

// Without notify the view is rounded and clamped, but its margin flags stay as they were and the
// content is not told.
void CInstModuleGui::SetPlacement(const Gdiplus::RectF& rect, bool notify) {
    // Ties go to the even unit, as the default rounding mode does.
    m_placement = Gdiplus::RectF(std::nearbyint(rect.X), std::nearbyint(rect.Y), std::nearbyint(rect.Width),
                                 std::nearbyint(rect.Height));
    ClampPlacement();
    ClampPlacement();
    if (!notify) return;
    UpdateMarginFlags();
    SendViewAreaChanged();
}

// A view touching the right or bottom margin keeps its position and takes up the new room. With x
// 1 and a right margin of 1, a panel growing from 12 to 15 widens the view from 10 to 13. Other
// views keep their size unless ClampPlacement has to cut them.
void CInstModuleGui::Relayout() {
    if (m_marginFlags.Any(RectEdgeBool::Right)) m_placement.Width = m_width - m_placement.X - RightMargin();
    if (m_marginFlags.Any(RectEdgeBool::Bottom)) m_placement.Height = m_height - m_placement.Y - BottomMargin();
    ClampPlacement();
    SendViewAreaChanged();
}

void CInstModuleGui::L2R_ViewAreaChanged(TriggerId, WORD) {
    if (!m_anchor) return;
    CConnectorIn* input = ViewInput();
    const Gdiplus::RectF* area = input ? input->R2L_GetViewArea(NextTriggerId()) : nullptr;
    if (!area) return;
    const Gdiplus::RectF old = GetViewRect();
    Gdiplus::RectF now = old;
    Reanchor(m_anchorFlags.Any(RectEdgeBool::Left), m_anchorFlags.Any(RectEdgeBool::Right), area->Width, m_anchor->X,
             m_anchor->Width, now.X, now.Width);
    Reanchor(m_anchorFlags.Any(RectEdgeBool::Top), m_anchorFlags.Any(RectEdgeBool::Bottom), area->Height, m_anchor->Y,
             m_anchor->Height, now.Y, now.Height);
    // An unchanged rectangle ends the notification here, so nested views are not laid out again
    // for nothing.
    if (now.X != old.X || now.Y != old.Y || now.Width != old.Width || now.Height != old.Height)
        SetViewRect(false, now);
}

// --- Drawing

void CInstModuleGui::DrawPanel(float x, float y, Gdiplus::Graphics* graphics, float zoom, const Gdiplus::RectF* clip,
                               bool cached) {
    if (!graphics || !std::isfinite(zoom) || zoom <= 0) return;
    const float left = x * zoom, top = y * zoom;
    if (cached) {
        // With the cache flag off this returns at once, and a bitmap from an earlier call is drawn
        // as it is. With the flag on, no bitmap means the size was refused, and the content is
        // drawn directly below.
        RenderCachedBitmap(zoom, clip);
        if (m_cachedBitmap) {
            graphics->DrawImage(m_cachedBitmap.get(), left, top);
            IComponentEngine* synth = GetEngine();
            // The exported programs keep bitmaps only for the panels the window shows directly.
            if (synth && IsPluginRunMode() &&
                !(m_parent && m_parent->GetParent() == synth->GetCurrentModule()))
                m_cachedBitmap.reset();
            return;
        }
        IComponentEngine* synth = GetEngine();
        // Re-rendering is off: the panel is drawn from no bitmap at all.
        if (synth && !synth->Session().GetGuiCacheFlag()) return;
    }
    CConnectorOut* output = ViewOutput();
    if (!output) return;
    const CClipScope scope(graphics,
                           Gdiplus::RectF(left, top, m_placement.Width * zoom, m_placement.Height * zoom),
                           Gdiplus::CombineModeReplace);
    // The content draws from its own origin, so the shift moves it to the panel's place. The clip
    // was set before the shift and is in the caller's coordinates. The opposite translation puts
    // the transform back by hand.
    graphics->TranslateTransform(left, top, Gdiplus::MatrixOrderAppend);
    output->L2R_Draw(NextTriggerId(), graphics, zoom, 0, 0, clip);
    graphics->TranslateTransform(-left, -top, Gdiplus::MatrixOrderAppend);
}

void CInstModuleGui::RenderCachedBitmap(float zoom, const Gdiplus::RectF* clip) {
    IComponentEngine* synth = GetEngine();
    // Must come before the reset, or switching re-rendering off would throw away the bitmap
    // DrawPanel is to keep showing.
    if (synth && !synth->Session().GetGuiCacheFlag()) return;
    m_cachedBitmap.reset();
    const float width = zoom * m_placement.Width, height = zoom * m_placement.Height;
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) return;
    if (width >= kMaxCachedBitmapSide || height >= kMaxCachedBitmapSide) return;
    // The conversion to int drops the fraction, and the extra pixel makes room for it: 100.5 gives
    // 101 pixels. It also keeps a view of size zero from asking for an empty bitmap.
    m_cachedBitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<int>(width) + 1, static_cast<int>(height) + 1,
                                                       Gdiplus::PixelFormat32bppPARGB);
    CConnectorOut* output = ViewOutput();
    if (!output) return;
    Gdiplus::Graphics graphics(m_cachedBitmap.get());
    const auto quality = CRenderQualityScope::BeginSmooth(&graphics, false);
    graphics.SetClip(Gdiplus::RectF(0, 0, width, height));
    output->L2R_Draw(synth ? NextTriggerId() : 1, &graphics, zoom, 0, 0, clip);
}

void CInstModuleGui::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                              const Gdiplus::RectF* clip) {
    if (!m_shownInParent || !graphics) return;
    if (GetSynth() && AlreadyServed(id)) return;
    // From here on the values are in pixels, as clip, dx and dy are.
    const Gdiplus::RectF view = ScaleRectF(GetViewRect(), zoom, true);
    Gdiplus::RectF inside = view;
    if (clip) {
        const float l = std::max(clip->X, view.X), t = std::max(clip->Y, view.Y);
        const float r = std::min(clip->X + clip->Width, view.X + view.Width);
        const float b = std::min(clip->Y + clip->Height, view.Y + view.Height);
        inside = Gdiplus::RectF(l, t, r - l, b - t);
        if (ThinRect(inside)) return;
    }
    // dx and dy are the scroll offset of the target, subtracted to get from view coordinates to
    // the place on the graphics.
    Gdiplus::RectF bounds(inside.X - dx, inside.Y - dy, inside.Width, inside.Height);
    // Off the native zoom the edges fall between pixels: one more on every side.
    if (zoom != 8.0f) bounds = Gdiplus::RectF(bounds.X - 1, bounds.Y - 1, bounds.Width + 2, bounds.Height + 2);
    bounds.Width += 1;
    bounds.Height += 1;
    CConnectorOut* output = ViewOutput();
    if (!output) return;
    const CClipScope scope(graphics, bounds, Gdiplus::CombineModeIntersect);
    const Gdiplus::RectF innerClip(inside.X - view.X, inside.Y - view.Y, inside.Width, inside.Height);
    // The view's own position goes into the offset, so nested views add up. With the view at pixel
    // 80 and dx 30 the content gets -50, and its point 0 lands at 50, where the clip bounds also
    // begin before they are widened.
    output->L2R_Draw(id, graphics, zoom, dx - view.X, dy - view.Y, &innerClip);
}

// --- Mouse

void CInstModuleGui::HandleMouse(MouseMessage* message) {
    if (!message) return;
    // Set before the move test, so a refused move still marks this panel as the mouse target.
    // R2L_GetWndArea relies on it to tell a click in the panel from one that came through an outer
    // view.
    if (IComponentEngine* synth = GetEngine()) synth->Window().SetMouseTarget(this);
    if (message->code == MouseMessage::Move && !AcceptsMouseMoves()) return;
    CConnectorOut* output = ViewOutput();
    if (!output) return;
    const float x = message->x, y = message->y;
    const float moduleX = m_parent ? static_cast<float>(m_parent->GetX()) : 0.0f;
    const float moduleY = m_parent ? static_cast<float>(m_parent->GetY()) : 0.0f;
    // The message arrives in grid units of the module's surroundings: with the module at 10 and
    // the view at 1, pointer 15 becomes 4. The caller's message is changed in place, so the old
    // coordinates are put back after the call.
    message->x = x - (moduleX + m_placement.X);
    message->y = y - (moduleY + m_placement.Y);
    output->L2R_MouseEvent(NextTriggerId(), message);
    message->x = x;
    message->y = y;
}

bool CInstModuleGui::HitPanelView(float x, float y) {
    const Gdiplus::RectF& p = m_placement;
    return p.X <= x && x < p.X + p.Width && p.Y <= y && y < p.Y + p.Height;
}

// The route through an outer view: coordinates are shifted by the view's position there and not by
// the module's. A hidden view returns before the id is recorded. The coordinates are restored at
// the end, because the sender may pass the same message on to other links.
void CInstModuleGui::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (!m_shownInParent || !message || AlreadyServed(id)) return;
    CConnectorOut* output = ViewOutput();
    if (!output) return;
    const float x = message->x, y = message->y;
    message->x = x - m_viewX;
    message->y = y - m_viewY;
    switch (message->code) {
    case MouseMessage::Move:
        if (AcceptsMouseMoves()) output->L2R_MouseEvent(id, message);
        break;
    case MouseMessage::LeftUpCaptured:
    case MouseMessage::MoveCaptured: {
        // A link deleted since the capture is no longer the route.
        const auto& links = output->GetLinks();
        // Captured events follow the link that asked for the capture, even with the pointer
        // outside the view. The pointer is compared with the present links before it is used, so a
        // stale one is dropped and not followed.
        if (m_captureLink && std::find(links.begin(), links.end(), m_captureLink) == links.end()) m_captureLink = nullptr;
        if (m_captureLink) m_captureLink->L2R_MouseEvent(id, message);
        break;
    }
    case MouseMessage::DragOver:
    case MouseMessage::DragLeave:
        output->L2R_MouseEvent(id, message);
        break;
    default:
        // Presses and other plain events must lie inside the view; the right and bottom edges are
        // outside, so adjoining views do not both take a click.
        if (message->x >= 0 && message->x < m_placement.Width && message->y >= 0 && message->y < m_placement.Height)
            output->L2R_MouseEvent(id, message);
        break;
    }
    message->x = x;
    message->y = y;
}

MousePositionInfo* CInstModuleGui::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD) {
    if (!m_shownInParent || !point || AlreadyServed(id)) return nullptr;
    CConnectorOut* output = ViewOutput();
    const Gdiplus::PointF saved = *point;
    const Gdiplus::PointF p(saved.X - m_viewX, saved.Y - m_viewY);
    // The cursor test includes the right and bottom bounds, unlike the clicks.
    if (!output || p.X < 0 || p.X > m_placement.Width || p.Y < 0 || p.Y > m_placement.Height) return nullptr;
    *point = p;
    MousePositionInfo* answer = output->L2R_GetMousePositionInfo(id, point);
    *point = saved;
    return answer;
}

// Starts the query at the panel itself. The point is already relative to the view, and no bounds
// are tested here.
MousePositionInfo* CInstModuleGui::QueryMousePositionInfo(float x, float y) {
    CConnectorOut* output = ViewOutput();
    if (!output) return nullptr;
    Gdiplus::PointF point(x, y);
    return output->L2R_GetMousePositionInfo(NextTriggerId(), &point);
}

void CInstModuleGui::R2L_SetMouseCapture(TriggerId id, CLink* link, WORD) {
    // Remembers which link asked, so that L2R_MouseEvent can send captured events back along it,
    // then passes the request outwards.
    m_captureLink = link;
    if (CConnectorIn* input = ViewInput()) input->R2L_SetMouseCapture(id);
}

void CInstModuleGui::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    m_captureLink = nullptr;
    if (CConnectorIn* input = ViewInput()) input->R2L_ReleaseMouseCapture(id);
}

// --- Redraw requests and area queries

void CInstModuleGui::R2L_Redraw(TriggerId id, WORD index) {
    Gdiplus::RectF whole(0, 0, m_placement.Width, m_placement.Height);
    R2L_RedrawArea(id, &whole, index);
}

void CInstModuleGui::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    IComponentEngine* synth = GetEngine();
    if (!synth || !area || ThinRect(*area)) return;
    // The same content may be visible in two places, so both are told: the outer view, in its own
    // coordinates, and below it the module on the schematic. The second needs this panel to be the
    // displayed one, the module to lie directly in the module on screen, and no update to be
    // running.
    if (m_shownInParent) {
        if (CConnectorIn* input = ViewInput()) {
            Gdiplus::RectF outer(area->X + m_viewX, area->Y + m_viewY, area->Width, area->Height);
            input->R2L_RedrawArea(id, &outer);
        }
    }
    if (synth->Window().GetSchematicWindow() && m_parent && m_parent->GetParent() &&
        m_parent->GetParent() == synth->GetCurrentModule() && synth->GetUpdateDepth() <= 0 && IsDisplayedPanel())
        synth->Window().QueueRedraw(m_parent,
                           Gdiplus::RectF(m_placement.X + area->X, m_placement.Y + area->Y, area->Width, area->Height),
                           true);
}

Gdiplus::RectF* CInstModuleGui::R2L_GetViewArea(TriggerId, WORD) {
    // The answer points at a member that the next query overwrites, so a caller reads it before
    // asking again.
    m_viewAreaAnswer = Gdiplus::RectF(m_viewX, m_viewY, m_placement.Width, m_placement.Height);
    return &m_viewAreaAnswer;
}

CSchematicControlArea* CInstModuleGui::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    IComponentEngine* synth = GetEngine();
    if (!synth) return nullptr;
    const Gdiplus::RectF asked = area ? *area : Gdiplus::RectF();
    // When the mouse came straight to this panel, the area on the module itself is wanted, so the
    // outer view is not asked. Otherwise an answer from the outer view wins.
    if (synth->Window().GetMouseTarget() != this) {
        if (CConnectorIn* input = ViewInput()) {
            Gdiplus::RectF outer(asked.X + m_viewX, asked.Y + m_viewY, asked.Width, asked.Height);
            if (CSchematicControlArea* answer = input->R2L_GetWndArea(id, &outer, zoom)) return answer;
        }
    }
    ISchematicWindow* window = synth->Window().GetSchematicWindow();
    CInstCustom* shown = synth->GetCurrentModule();
    if (!window || !m_parent || !shown || m_parent->GetParent() != shown) return nullptr;
    const float moduleZoom = shown->GetZoom();
    const Gdiplus::PointF offset = shown->GetViewOffset();
    // Goes from view to panel to module, then to window pixels: module x 10, placement 1 and asked
    // x 2 at module zoom 8 with view offset 30 give 13 * 8 - 30 = 74. The rectangle uses the zoom
    // of the module on screen, while SetScale gets the caller's zoom.
    m_controlArea.SetRect(Gdiplus::RectF((m_parent->GetX() + asked.X + m_placement.X) * moduleZoom - offset.X,
                                         (m_parent->GetY() + asked.Y + m_placement.Y) * moduleZoom - offset.Y,
                                         asked.Width * moduleZoom, asked.Height * moduleZoom));
    m_controlArea.SetParent(window->GetControlParent());
    m_controlArea.SetScale(zoom);
    return &m_controlArea;
}

CInstModuleGui* CInstModuleGui::R2L_GetView(TriggerId, WORD) { return this; }

// --- Collections

void CInstModuleGui::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD) {
    if (AlreadyServed(id)) return;
    // A nested panel is one item: nothing further down is asked.
    if (m_shownInParent) items.emplace_back(this);
}

void CInstModuleGui::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD) {
    // Unlike the GUI items, the search goes on through a nested panel, even one that is not shown
    // in its parent.
    if (AlreadyServed(id)) return;
    if (CConnectorOut* output = ViewOutput()) output->L2R_GetWirelessOuts(id, outputs);
}

bool CInstModuleGui::GetGuiItems(std::vector<GuiViewTransformChain>& items) {
    CConnectorOut* output = ViewOutput();
    if (GetSynth() && output) output->L2R_GetGuiItems(NextTriggerId(), items);
    // Tells whether the list holds anything, which includes items the caller had put there before.
    return !items.empty();
}

bool CInstModuleGui::GetWirelessPartners(std::vector<CInstWirelessIn*>& inputs, CInstWirelessOut*& partner) {
    CConnectorOut* output = ViewOutput();
    if (GetSynth() && output) {
        std::vector<CInstWirelessOut*> outputs;
        output->L2R_GetWirelessOuts(NextTriggerId(), outputs);
        // Only a single wireless output makes a partner. With none or several, partner and inputs
        // stay as the caller passed them, so partner is to be read only after it was set
        // beforehand or an output was found.
        if (outputs.size() == 1) {
            partner = outputs[0];
            partner->AppendServedInputs(inputs);
        }
    }
    return !inputs.empty();
}
