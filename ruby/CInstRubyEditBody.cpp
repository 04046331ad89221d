/*
 * Draws the Ruby component's body and turns mouse input on it into edits, working from one set of
 * rectangles that PartsOf builds anew for each use. Draw, HitTest and HandleMouse share that
 * geometry, so a change in BodyParts moves the picture and the clickable area together. DrawPanel
 * also measures the panel's content and leaves the height in m_panelContentHeight, which hit
 * testing, scrolling and double clicks then rely on. A drag starts with StartCapture on a press,
 * continues through captured moves and ends in EndDrags. OpenEditor lays a real editor window over
 * the drawn code, and RefreshEditorError keeps the error mark in step between that window and the
 * windowless editor.
 */
#include "ruby/CInstRubyEditBody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "codeedit/CMultiLineEditor.h"
#include "core/CClipScope.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/ResourceBitmaps.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CRubyParser.h"
#include "ruby/CTimedEventRefreshRubyEditor.h"
#include "ruby/RubyEditPanelLayout.h"
#include "ruby/RubyInterpreterHost.h"

namespace ct = connector_types;
using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kFrameOn = 0xff600000;
constexpr Gdiplus::ARGB kFrameOff = 0xff606060;
constexpr Gdiplus::ARGB kWhite = 0xffffffff;
constexpr UINT kErrorFrameBitmap = 6005;

// Cursor kinds of the hit test.
constexpr int kCursorHand = 3;
constexpr int kCursorText = 1;
constexpr int kCursorSplitter = 9;
constexpr int kCursorConnectorButton = 7;
constexpr int kCursorScroll = 2;

// The right and bottom edges are outside, so a point on the border of two touching parts belongs
// to just one of them.
bool Inside(const RectF& r, float x, float y) { return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height; }
RectF Moved(RectF r, float x, float y) {
    r.X += x;
    r.Y += y;
    return r;
}
RectF Pixels(const RectF& r, float zoom) { return RectF(r.X * zoom, r.Y * zoom, r.Width * zoom, r.Height * zoom); }
// Grows the rectangle by the same amount on all four sides, hence twice the amount in width and
// height.
RectF Widened(RectF r, float by) {
    r.X -= by;
    r.Y -= by;
    r.Width += 2 * by;
    r.Height += 2 * by;
    return r;
}

// Component text is held in code page 1252, while the GDI+ text calls take UTF-16.
std::u16string Wide(const CString& text) { return qm::Cp1252ToUtf16(text.View()); }

// The body's parts in grid units relative to the component's position.
struct BodyParts {
    float W, H, p;
    int inputs, outputs;
    // Reaches one unit beyond the code area at left and right and 0.4 at top and bottom; the white
    // code area painted over it leaves just that border visible.
    RectF outerFrame() const { return RectF(0, -0.4f, W + 2, H + 0.8f); }
    RectF codeArea() const { return RectF(1, 0, W, H); }
    RectF editorArea() const { return RectF(1, 0, W, H - p); }
    // The button hangs at the top right and the tab takes the lowest two units, so a body of two
    // units or less has no room for both.
    bool hasSnippetButton() const { return H > 2; }
    RectF snippetButton() const { return RectF(W - 2.1f, -0.375f, 1.6f, 1.6f); }
    RectF tab() const { return RectF(W - 2, H - 2, 3, 2); }
    // The splitter takes the top half unit of the panel, and panelText gets the rest. With H = 10
    // and p = 4 the bar covers 6 to 6.5 and the text 6.5 to 10.
    RectF splitter() const { return RectF(1, H - p, W, 0.5f); }
    RectF panelText() const { return RectF(1, H - p + 0.5f, W, p - 0.5f); }
    // Connectors take two units each, so the button sits on the row after the last one: with three
    // inputs it starts at 6.25. It therefore moves whenever a connector is added or deleted.
    RectF inputButton() const { return RectF(-0.5f, 2.0f * float(inputs) + 0.25f, 1.125f, 1); }
    RectF outputButton() const { return RectF(W + 1.5f, 2.0f * float(outputs) + 0.25f, 1.125f, 1); }
};

BodyParts PartsOf(const CInstRubyEdit& component) {
    // The casts are needed because the component is const here and the two count getters are not.
    return BodyParts{component.GetBodyWidth(), component.GetBodyHeight(), component.GetPanelHeight(),
                     int(const_cast<CInstRubyEdit&>(component).GetInputCount()),
                     int(const_cast<CInstRubyEdit&>(component).GetOutputCount())};
}

// Height the connectors need: two units for each row of the longer side, and at least two. Three
// inputs and one output give 6; no connectors give 2.
float ConnectorRoom(float inputs, float outputs) { return std::max(2.0f * std::max(inputs, outputs), 2.0f); }

void FillSquares(Gdiplus::Graphics* graphics, const Gdiplus::Brush& brush, float left, float top, float side, float zoom) {
    graphics->FillRectangle(&brush, RectF(left * zoom, top * zoom, side * zoom, side * zoom));
}

}  // namespace

// --- Geometry

float CInstRubyEditBody::GetPanelHeight() const {
    const float inputs = float(m_owner.m_inputs.size()), outputs = float(m_owner.m_outputs.size());
    // The connectors win over the stored height, which itself is left as it is, so the panel can
    // grow back when connectors go. A body of 10 with three inputs leaves 4, so a stored 6 shows
    // as 4. The outer max turns a negative remainder into 0, meaning no panel.
    return std::max(std::min(m_owner.m_panelHeight, m_owner.m_bodyHeight - ConnectorRoom(inputs, outputs)), 0.0f);
}

RectF CInstRubyEditBody::GetSnippetButtonRect() const {
    const BodyParts parts = PartsOf(m_owner);
    if (!parts.hasSnippetButton()) return RectF(-1, -1, 0, 0);
    return Moved(parts.snippetButton(), float(m_owner.m_x), float(m_owner.m_y));
}

RectF CInstRubyEditBody::GetBodyRect(float zoom) {
    // One unit of margin on the left and top, and enough on the right and bottom to take in the
    // frame and its shadow. The 4 and 2 added here are the same amounts Resize takes off the full
    // size.
    return ScaleRectF(RectF(float(m_owner.m_x) - 1.0f, float(m_owner.m_y) - 1.0f, m_owner.m_bodyWidth + 4, m_owner.m_bodyHeight + 2), zoom, true);
}

RectF CInstRubyEditBody::GetLabelRect(float x, float y) { return RectF(x, y - 1.5f, std::floor(m_owner.m_bodyWidth + 4), 2.0f); }

bool CInstRubyEditBody::InModuleShown() const {
    // The cast is needed because GetEngine is called from a const method. Without an engine the
    // answer is false.
    IComponentEngine* synth = const_cast<CInstRubyEdit*>(&m_owner)->GetEngine();
    return synth && synth->GetCurrentModule() == m_owner.m_parent;
}

// --- Drawing

void CInstRubyEditBody::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (!graphics || !(zoom > 0)) return;
    // The windowless editor is parsed on the first draw and not again here; later changes of the
    // code reparse it through RestoreEditors.
    if (!m_owner.m_colouringStarted) {
        m_owner.m_drawingEditor->Reparse();
        m_owner.m_colouringStarted = true;
    }
    const BodyParts parts = PartsOf(m_owner);
    const Gdiplus::ARGB frame = m_owner.IsInterpreterOff() ? kFrameOff : kFrameOn;
    const RectF outer = Pixels(Moved(parts.outerFrame(), x, y), zoom);
    // The shadow goes down first, shifted by 0.4 units, together with a first pass of the
    // connectors, so that the frame covers the inner part of both. The second connector pass comes
    // near the end, over the frame.
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow(0x80808080);
        graphics->FillRectangle(&shadow, outer.X + 0.4f * zoom, outer.Y + 0.4f * zoom, outer.Width, outer.Height);
        m_owner.DrawConnectors(graphics, x, y, zoom, true);
    }
    Gdiplus::SolidBrush frameBrush(frame);
    Gdiplus::SolidBrush white(kWhite);
    graphics->FillRectangle(&frameBrush, outer);
    graphics->FillRectangle(&white, Pixels(Moved(parts.codeArea(), x, y), zoom));

    // Whole device pixels, one in from every side; the world transform's translation decides them.
    Gdiplus::Matrix transform;
    graphics->GetTransform(&transform);
    const float dx = transform.OffsetX(), dy = transform.OffsetY();
    const RectF area = Pixels(Moved(parts.editorArea(), x, y), zoom);
    // Rounding happens in device space and the translation is then taken off again. With area.X =
    // 8.3 and dx = 0.5, round(8.8) is 9, so X becomes 9.5 and lands on device pixel 10, one in
    // from the edge at 9.
    const RectF editorPixels(std::round(area.X + dx) - dx + 1, std::round(area.Y + dy) - dy + 1, std::round(area.Width) - 2,
                             std::round(area.Height) - 2);
    m_owner.m_drawingEditor->DrawInto(graphics, editorPixels, zoom);

    // The scroll marks need an engine and a body above two units, and go away with the decorations
    // while an editor window covers a low body.
    if (m_owner.GetSynth() && m_decorations && parts.H > 2) {
        Gdiplus::SolidBrush markFill(0xff808080);
        Gdiplus::Pen markPen(0xff808080, 0.2f * zoom);
        markPen.SetStartCap(Gdiplus::LineCapRound);
        markPen.SetEndCap(Gdiplus::LineCapRound);
        markPen.SetLineJoin(Gdiplus::LineJoinRound);
        // The marks lie just inside the right edge of the code area, which ends at W + 1: they
        // span W - 0.125 to W + 0.5.
        const float left = x + parts.W - 0.125f, side = 0.625f;
        // The tip's position against the base decides the direction: above it for lines hidden at
        // the top, below it for lines hidden at the bottom.
        const auto triangle = [&](float baseY, float tipY) {
            const PointF points[] = {PointF(left * zoom, baseY * zoom), PointF((left + side) * zoom, baseY * zoom),
                                     PointF((left + side / 2) * zoom, tipY * zoom)};
            graphics->FillPolygon(&markFill, points, 3);
            graphics->DrawPolygon(&markPen, points, 3);
        };
        if (m_owner.m_drawingEditor->GetFirstVisibleLine() > 0) triangle(y + 1.125f, y + 0.5f);
        if (m_owner.m_drawingEditor->HasLinesBelow()) {
            // Measured from the top of the panel, not from the body's bottom, so the lower mark
            // stays within the visible code when the splitter moves.
            const float base = y + parts.H - parts.p - 1.125f;
            triangle(base, base + side);
        }
    }

    // The panel comes before the error outline, the tab and the connector buttons, since all of
    // these may overlap it and must stay on top.
    if (parts.p > 0) DrawPanel(graphics, x, y, zoom, parts.p, frame);

    if (!m_owner.GetErrorText().IsEmpty()) {
        // Without its bitmap the textured outline is left out.
        if (Gdiplus::Bitmap* texture = GetResourceBitmap(kErrorFrameBitmap)) {
            Gdiplus::TextureBrush brush(texture);
            brush.ScaleTransform(0.125f * zoom, 0.125f * zoom);
            Gdiplus::Pen pen(&brush, 0.25f * zoom);
            graphics->DrawRectangle(&pen, outer);
        }
    }
    if (m_decorations) DrawOnOffTab(graphics, x, y, zoom, frame);
    // While the window is open the button would lie partly under it, so it is left out; OpenEditor
    // invalidates the component to make it vanish.
    if (!m_owner.IsEditorOpen() && parts.hasSnippetButton()) DrawSnippetButton(graphics, x, y, zoom, frame);
    if (parts.p > 0) DrawConnectorButtons(graphics, x, y, zoom, frame);
    m_owner.DrawConnectors(graphics, x, y, zoom, false);
    m_owner.DrawLabel(graphics, x, y, zoom);
}

void CInstRubyEditBody::DrawPanel(Gdiplus::Graphics* graphics, float x, float y, float zoom, float p, Gdiplus::ARGB frame) {
    const float W = m_owner.m_bodyWidth, H = m_owner.m_bodyHeight;
    Gdiplus::SolidBrush frameBrush(frame);
    Gdiplus::SolidBrush white(kWhite);
    // The bar is two pixels longer at each end than the code area, so it runs into the frame on
    // both sides without a gap.
    graphics->FillRectangle(&frameBrush, RectF((x + 1) * zoom - 2, (y + H - p) * zoom, W * zoom + 4, 0.5f * zoom));
    const float square = 0.125f;
    // Seven cells of 0.25 units are centred on the bar, so 3.5 of them lie left of the middle.
    // With W = 10 the middle is x + 6 and the first square starts at x + 5.125.
    const float first = x + 1 + W / 2 - 3.5f * 0.25f;
    for (int k = 0; k < 7; ++k)
        FillSquares(graphics, white, first + 0.25f * float(k), y + H - p + (0.5f - square) / 2, square, zoom);

    RubyEditPanelTexts texts;
    {
        // The lock is held just long enough to copy the texts; measuring and drawing then work on
        // the copy and keep no other thread waiting for m_textLock.
        std::lock_guard lock(m_owner.m_textLock);
        texts.error = m_owner.m_errorText;
        texts.result = m_owner.m_resultText;
        texts.hasResult = m_owner.m_hasResult;
        texts.watches.assign(m_owner.m_watches.begin(), m_owner.m_watches.end());
    }
    texts.interpreterOff = m_owner.IsInterpreterOff();
    const RectF area = Moved(RectF(1, H - p + 0.5f, W, p - 0.5f), x, y);
    // Narrower than the panel to leave room for the left indent and, on the right, for the scroll
    // bar and the tab.
    const float textWidth = W - 4.125f;
    // The layout works in grid units but text is measured in pixels, so the width is scaled up for
    // the call and the resulting box scaled back down.
    const RubyEditPanelLayout layout = LayOutRubyEditPanel(texts, textWidth, [&](const CString& text, bool bold, float width) {
        const std::u16string wide = Wide(text);
        const RectF box = MeasureTextByFont(graphics, reinterpret_cast<const WCHAR*>(wide.c_str()), u"Arial", 1.3f * zoom,
                                            bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, width * zoom);
        return Gdiplus::SizeF(box.Width / zoom, box.Height / zoom);
    });
    // Kept for the mouse code, which has no graphics to measure with. Until a panel has been drawn
    // it is 0, so no scroll bar can be hit.
    m_panelContentHeight = layout.contentHeight;

    {
        CClipScope clip(graphics, Pixels(area, zoom), Gdiplus::CombineModeIntersect);
        const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        // Scrolling moves the origin of the items and the separator up; the centred message is
        // placed in the panel's own area and does not scroll.
        const float originX = area.X + 0.625f, originY = area.Y + 1.25f - m_panelScroll;
        if (!layout.centredMessage.IsEmpty()) {
            const std::u16string wide = Wide(layout.centredMessage);
            DrawTextInRectByFont(graphics, Pixels(area, zoom), reinterpret_cast<const WCHAR*>(wide.c_str()), u"Arial",
                                 1.3f * zoom, Gdiplus::FontStyleRegular, kRubyPanelMessageColour,
                                 Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, true);
        }
        for (const RubyEditPanelItem& item : layout.items) {
            const std::u16string wide = Wide(item.text);
            // The box is made far taller than the panel so that the box does not cut off long
            // text; the clip set above does that at the panel's edge.
            const RectF box((originX + item.at.X) * zoom, (originY + item.at.Y) * zoom, (textWidth - item.at.X) * zoom,
                            1000 * zoom);
            DrawTextInRectByFont(graphics, box, reinterpret_cast<const WCHAR*>(wide.c_str()), u"Arial", 1.3f * zoom,
                                 item.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, item.colour,
                                 Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, true);
        }
        if (layout.separator) {
            Gdiplus::Pen line(0xffe0e0e0, 0.125f * zoom);
            graphics->DrawLine(&line, (originX + layout.separatorLeft) * zoom, (originY + layout.separatorY) * zoom,
                               (originX + layout.separatorRight) * zoom, (originY + layout.separatorY) * zoom);
        }
        const float content = m_panelContentHeight;
        // The scroll bar appears when the content is higher than the panel, which also keeps
        // content - p above 0 for the division below.
        if (content > p) {
            const float track = area.Height - 2;
            // The thumb takes the panel's share of the content. With p = 4 the area is 3.5 high
            // and the track 1.5; content of 12 gives a thumb of 0.5. At the furthest scroll, 8, it
            // starts at area.Y + 2 and ends at the track's end, area.Y + 2.5.
            const float thumb = track * p / content;
            const float top = area.Y + 1 + (track - thumb) * m_panelScroll / (content - p);
            Gdiplus::SolidBrush thumbBrush(0x80000000);
            FillRoundRect(graphics, &thumbBrush, Pixels(RectF(area.X + W - 0.25f - 1, top, 1, thumb), zoom),
                          std::min(1.0f, thumb / 2) * zoom);
        }
        if (m_panelScroll > content) m_panelScroll = 0;
        // The smoothing mode belongs to the caller's graphics and was switched off for the panel
        // alone; the tab and buttons drawn afterwards need the old mode.
        graphics->SetSmoothingMode(smoothing);
    }
}

void CInstRubyEditBody::DrawOnOffTab(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame) {
    const float W = m_owner.m_bodyWidth, H = m_owner.m_bodyHeight;
    // The shape below runs slightly past the frame's right edge; the clip cuts it off there, so
    // only the rounded left side shows as a tab.
    CClipScope clip(graphics, RectF((x + 1) * zoom, (y + H - 2) * zoom, W * zoom + 1, 3 * zoom), Gdiplus::CombineModeIntersect);
    const float left = (x + W - 2.125f) * zoom, right = (x + W + 1.125f) * zoom;
    const float top = (y + H - 2) * zoom, bottom = (y + H + 0.125f) * zoom, radius = 1.5f * zoom;
    Gdiplus::GraphicsPath shape;
    // The one curved corner: a quarter circle from the left side to the top. The other three
    // corners are square and end in the frame.
    shape.AddArc(left, top, 2 * radius, 2 * radius, 180, 90);
    shape.AddLine(left + radius, top, right, top);
    shape.AddLine(right, top, right, bottom);
    shape.AddLine(right, bottom, left, bottom);
    shape.CloseFigure();
    Gdiplus::SolidBrush fill(frame);
    Gdiplus::Pen outline(frame, 0.2f * zoom);
    graphics->FillPath(&fill, &shape);
    graphics->DrawPath(&outline, &shape);
    const std::u16string word = Wide(m_owner.IsInterpreterOff() ? CString("OFF") : CString("ON"));
    DrawTextInRectByFont(graphics, Pixels(RectF(x + W - 2.375f, y + H - 1.625f, 4.125f, 2), zoom),
                         reinterpret_cast<const WCHAR*>(word.c_str()), u"Arial", 1.1f * zoom, Gdiplus::FontStyleBold, kWhite,
                         Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentNear, false);
}

void CInstRubyEditBody::DrawSnippetButton(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame) {
    const RectF button = Pixels(Moved(PartsOf(m_owner).snippetButton(), x, y), zoom);
    Gdiplus::SolidBrush fill(frame);
    FillRoundRect(graphics, &fill, button, 0.8f * button.Width);
    // Squares off the upper half of the rounded shape, so just the lower corners stay round and
    // the button seems to hang from the frame.
    graphics->FillRectangle(&fill, RectF(button.X, button.Y, button.Width, button.Height / 2));
    Gdiplus::SolidBrush white(kWhite);
    const float bar = 0.25f * zoom, length = button.Width / 2;
    // Two white bars crossing at the button's centre make a plus sign, each half the button's
    // width long.
    const float cx = button.X + button.Width / 2, cy = button.Y + button.Height / 2;
    graphics->FillRectangle(&white, RectF(cx - length / 2, cy - bar / 2, length, bar));
    graphics->FillRectangle(&white, RectF(cx - bar / 2, cy - length / 2, bar, length));
}

void CInstRubyEditBody::DrawConnectorButtons(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame) {
    const BodyParts parts = PartsOf(m_owner);
    Gdiplus::SolidBrush fill(frame);
    Gdiplus::SolidBrush white(kWhite);
    for (const bool inputs : {true, false}) {
        RectF button = Moved(inputs ? parts.inputButton() : parts.outputButton(), x, y);
        // The drawn button is a little smaller than the rectangle that HitTest and HandleMouse
        // check, so the clickable area reaches slightly past the visible one.
        button.Width -= 0.125f;
        button.Height -= 0.25f;
        // During a drag the outline takes the frame's colour, which makes the held button look
        // different from the resting one.
        const bool dragged = inputs ? m_inputDrag : m_outputDrag;
        Gdiplus::Pen outline(dragged ? frame : 0xff966464, 0.125f * zoom);
        graphics->FillRectangle(&fill, Pixels(button, zoom));
        graphics->DrawRectangle(&outline, Pixels(button, zoom));
        for (const float row : {0.1875f, 0.4375f})
            for (const float column : {0.1875f, 0.4375f, 0.6875f})
                FillSquares(graphics, white, button.X + column, button.Y + row, 0.125f, zoom);
    }
}

// --- Hit test and mouse

HitRecord* CInstRubyEditBody::HitTest(float x, float y) {
    const BodyParts parts = PartsOf(m_owner);
    int cursor = 0;
    // The order of the tests matters. The tab and the snippet button lie over the code area, so
    // they are asked first; tested after it, a click there would count as a click into the code.
    if (Inside(parts.tab(), x, y)) cursor = kCursorHand;
    else if (parts.hasSnippetButton() && Inside(parts.snippetButton(), x, y)) cursor = kCursorHand;
    else if (Inside(parts.editorArea(), x, y)) cursor = kCursorText;
    else if (parts.p > 0 && Inside(parts.splitter(), x, y)) cursor = kCursorSplitter;
    else if (parts.p > 0 && (Inside(parts.inputButton(), x, y) || Inside(parts.outputButton(), x, y)))
        cursor = kCursorConnectorButton;
    else if (parts.p > 0 && m_panelContentHeight > parts.p && Inside(parts.panelText(), x, y) && x > parts.W - 0.5f)
        cursor = kCursorScroll;
    // Off all parts the view's cursor kind stays as it was, and null tells the caller that nothing
    // was hit.
    if (cursor == 0) return nullptr;
    m_bodyHit.area = cursor;
    m_owner.m_view.PositionInfo().cursorKind = cursor;
    // Points to a member that the next call overwrites, so the caller must neither delete it nor
    // keep it across calls.
    return &m_bodyHit;
}

void CInstRubyEditBody::StartCapture(IComponentEngine& synth) {
    // These three registrations belong together and are undone together in EndDrags; each press
    // that starts a drag must reach that method, or the mouse stays captured.
    synth.Window().CaptureMouse();
    synth.Window().SetMouseCaptureHolder(&m_owner);
    synth.Listeners().AddMouseCaptureComponent(&m_owner);
}

void CInstRubyEditBody::EndDrags(IComponentEngine& synth) {
    synth.Window().ReleaseMouse();
    // The holder is cleared only if it is still this component, so that a capture taken over by
    // another one survives.
    if (synth.Window().GetMouseCaptureHolder() == &m_owner) synth.Window().SetMouseCaptureHolder(nullptr);
    synth.Listeners().RemoveMouseCaptureComponent(&m_owner);
    // All four drag flags go at once, since any of the drags ends here and at most one is active.
    m_splitterDrag = m_inputDrag = m_outputDrag = m_thumbDrag = false;
    m_dragRemainder = 0;
}

void CInstRubyEditBody::DragConnectorButton(IComponentEngine& synth, bool inputs, float pointY) {
    const int in = int(m_owner.m_inputs.size()), out = int(m_owner.m_outputs.size());
    const int count = inputs ? in : out;
    // Distance of the pointer from the row the button now stands on, with the grab point taken off
    // and the position kept within the body. With two inputs and a pointer 5.8 below the top after
    // the anchor, d is 5.8 - 4 = 1.8.
    float d = std::clamp(pointY - float(m_owner.m_y) - m_dragAnchor, 0.0f, std::max(m_owner.m_bodyHeight - 1, 0.0f)) - 2.0f * float(count);
    // Below half a unit counts as no movement, above 1.5 as a full row of two. The 1.8 above
    // becomes 2 and adds one connector. As d never passes 2 either way, one call adds or deletes
    // at most one.
    if (std::fabs(d) < 0.5f) d = 0;
    if (std::fabs(d) > 1.5f) d = d > 0 ? 2.0f : -2.0f;
    ISchematicWindow* window = synth.Window().GetSchematicWindow();
    // Inputs and outputs share one numbering, inputs first.
    const int last = inputs ? in - 1 : (out > 0 ? in + out - 1 : -2);
    bool deletedLinked = false;
    if (d >= 2 && window) {
        window->ApplyConnectorCommand(m_owner, last, CString("*Add"));
        d -= 2;
    } else if (d <= -2 && window && count > 0) {
        // Asked before the delete, because afterwards this index no longer means the same
        // connector.
        deletedLinked = m_owner.ConnectorHasLinks(last);
        window->ApplyConnectorCommand(m_owner, last, CString("*Delete"));
        d += 2;
    }
    m_dragRemainder = d;
    // A link runs outside the component, so removing one needs the whole schematic redrawn;
    // otherwise redrawing the component is enough. The window is fetched again because the command
    // has run in between.
    if (deletedLinked) {
        if (ISchematicWindow* shown = synth.Window().GetSchematicWindow()) shown->RedrawNow();
    } else {
        synth.Window().InvalidateComponent(&m_owner);
        synth.Window().RedrawComponentNow(&m_owner, false, false);
    }
}

void CInstRubyEditBody::HandleMouse(MouseMessage* message) {
    IComponentEngine* synth = m_owner.GetEngine();
    if (!message || !synth) return;
    const float x0 = float(m_owner.m_x), y0 = float(m_owner.m_y);
    const float px = message->x - x0, py = message->y - y0;
    const BodyParts parts = PartsOf(m_owner);
    // Only needed to turn two pixels into grid units for the splitter; without a module, or with a
    // zoom of 0, 8 stands in and keeps the division valid.
    const float zoom = m_owner.m_parent && AsModule(*m_owner.m_parent).GetZoom() > 0 ? AsModule(*m_owner.m_parent).GetZoom() : 8.0f;
    switch (message->code) {
        case MouseMessage::LeftDown: {
            if (Inside(parts.tab(), px, py)) {
                m_owner.SetInterpreterOff(!m_owner.IsInterpreterOff(), false);
                return;
            }
            if (parts.hasSnippetButton() && Inside(parts.snippetButton(), px, py)) {
                m_owner.LoadSnippets();
                m_owner.ShowSnippetMenu();
                return;
            }
            if (Inside(parts.editorArea(), px, py)) {
                // Takes the module position, not px and py, because OpenEditor subtracts the
                // component's position itself.
                m_owner.OpenEditor(PointF(message->x, message->y));
                return;
            }
            if (parts.p <= 0) return;
            // Two extra pixels make the thin bar easier to catch: 0.25 units at zoom 8. The code
            // area was tested before, so above the bar a press still goes to the code.
            if (Inside(Widened(parts.splitter(), 2 / zoom), px, py)) {
                StartCapture(*synth);
                m_splitterDrag = true;
                synth->Window().InvalidateComponent(&m_owner);
                return;
            }
            for (const bool inputs : {true, false}) {
                if (!Inside(inputs ? parts.inputButton() : parts.outputButton(), px, py)) continue;
                StartCapture(*synth);
                (inputs ? m_inputDrag : m_outputDrag) = true;
                // Stores where in the button the press fell, relative to the connector row, so
                // that DragConnectorButton starts from a distance of 0 and the button does not
                // jump.
                m_dragAnchor = py - 2.0f * float(inputs ? parts.inputs : parts.outputs);
                m_dragRemainder = 0;
                synth->Window().RedrawComponentNow(&m_owner, false, false);
                return;
            }
            const RectF area = parts.panelText();
            const float content = m_panelContentHeight, p = parts.p;
            // Presses count only in the right 1.5 units, and only when there is something to
            // scroll. This check also guards the division by content - p below.
            if (content <= p || !Inside(area, px, py) || px < area.X + area.Width - 1.5f) return;
            const float track = area.Height - 2;
            const float thumb = track * p / content;
            const float top = area.Y + m_panelScroll / (content - p) * (track - thumb);
            if (py >= top && py < top + thumb) {
                StartCapture(*synth);
                m_thumbDrag = true;
                // Here the anchor is a module position, unlike for the connector buttons; the
                // thumb drag uses only the difference from it, added to the scroll saved in
                // m_dragStart.
                m_dragAnchor = message->y;
                m_dragStart = m_panelScroll;
            } else if (py < top) {
                // A press beside the thumb moves by one panel height towards it, limited to 0 and
                // content - p. With p = 4 and content 12, a scroll of 6 goes to 2 or to 8.
                m_panelScroll = std::max(m_panelScroll - p, 0.0f);
            } else {
                m_panelScroll = std::min(m_panelScroll + p, content - p);
            }
            synth->Window().InvalidateComponent(&m_owner);
            return;
        }
        case MouseMessage::MoveCaptured: {
            if (m_splitterDrag) {
                const float most = m_owner.m_bodyHeight - ConnectorRoom(float(parts.inputs), float(parts.outputs));
                // The panel reaches from the pointer to the body's bottom. The lower limit of 0.5
                // keeps the bar itself visible, and the connectors' room is applied last, so it
                // wins. With a body of 12 and three inputs, a pointer at 4 asks for 8 and gets 6.
                const float height = std::min(std::max(m_owner.m_bodyHeight - py, 0.5f), most);
                if (height != m_owner.m_panelHeight) {
                    m_owner.m_panelHeight = height;
                    synth->Window().InvalidateComponent(&m_owner);
                }
                // Once the content fits there is no scroll bar to move it back with, so the scroll
                // returns to 0.
                if (GetPanelHeight() >= m_panelContentHeight) m_panelScroll = 0;
            } else if (m_inputDrag || m_outputDrag) {
                DragConnectorButton(*synth, m_inputDrag, message->y);
            } else if (m_thumbDrag) {
                const float p = parts.p, content = m_panelContentHeight;
                if (p <= 0) return;
                // Thumb movement is scaled by content / p: with p = 4 and content 12, one unit of
                // mouse travel scrolls by three.
                const float scroll =
                    std::clamp((message->y - m_dragAnchor) * content / p + m_dragStart, 0.0f, std::max(content - p, 0.0f));
                if (scroll != m_panelScroll) {
                    m_panelScroll = scroll;
                    synth->Window().InvalidateComponent(&m_owner);
                }
            }
            return;
        }
        case MouseMessage::LeftUpCaptured: {
            // A release without a drag of this body must not release the capture or clear
            // anything.
            if (!m_splitterDrag && !m_inputDrag && !m_outputDrag && !m_thumbDrag) return;
            if (m_splitterDrag) {
                // After a drag to any other height, the next swap on a double click folds the
                // panel down to its bar.
                if (m_owner.m_panelHeight != 0.5f) m_owner.m_altPanelHeight = 0.5f;
                if (GetPanelHeight() >= m_panelContentHeight) m_panelScroll = 0;
            }
            EndDrags(*synth);
            synth->Window().InvalidateComponent(nullptr);
            return;
        }
        case MouseMessage::LeftDouble: {
            if (parts.p <= 0 || !Inside(parts.splitter(), px, py)) return;
            // A double click first opens the panel to its full content and then toggles with the
            // other height. With content 5, stored 3 and other 0.5, the clicks give 5, then 0.5,
            // then 5 again. GetPanelHeight still limits what is shown.
            if (m_owner.m_panelHeight < m_panelContentHeight) m_owner.m_panelHeight = m_panelContentHeight;
            else std::swap(m_owner.m_panelHeight, m_owner.m_altPanelHeight);
            if (m_panelContentHeight <= GetPanelHeight()) m_panelScroll = 0;
            synth->Window().InvalidateComponent(&m_owner);
            return;
        }
        default: return;
    }
}

// --- The editor window over the code and its error line

void CInstRubyEditBody::OpenEditor(PointF point) {
    IComponentEngine* synth = m_owner.GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    // An open editor is left alone, and without a window or a module there is nothing to place one
    // in.
    if (m_owner.IsEditorOpen() || !window || !m_owner.m_parent) return;
    const float zoom = AsModule(*m_owner.m_parent).GetZoom();
    const PointF scroll = AsModule(*m_owner.m_parent).GetViewOffset();
    const BodyParts parts = PartsOf(m_owner);
    const RectF area = Pixels(Moved(parts.editorArea(), float(m_owner.m_x), float(m_owner.m_y)), zoom);
    const auto pixel = [](float value) { return int(std::lround(value)); };
    // Window pixels: the view's scroll offset is taken off, and the rectangle is inset by one
    // pixel on each side, as in Draw, so the code stays in place when the window appears.
    const Gdiplus::Rect rect(pixel(area.X - scroll.X) + 1, pixel(area.Y - scroll.Y) + 1, pixel(area.Width) - 2,
                             pixel(area.Height) - 2);
    // The tab covers the lowest two units, so with a panel below that height it would overlap the
    // window. OnEditEnd turns the decorations back on; a failed Create does so here.
    if (parts.p < 2) m_decorations = false;
    if (!m_owner.m_windowEditor->Create(window, rect, CMultiLineEditor::kControlId)) {
        m_decorations = true;
        return;
    }
    // The window starts from the stored code, so the text must be loaded before it is parsed and
    // shown.
    m_owner.m_windowEditor->RestoreState(m_owner.m_code);
    m_owner.m_windowEditor->Reparse();
    m_owner.m_windowEditor->Show(true);
    m_owner.m_windowEditor->SetFocus();
    // Remembers that the outline was showing when the window opened, so RefreshEditorError knows
    // whether there is one to remove.
    m_errorFrame = !m_owner.GetErrorText().IsEmpty();
    // Passes the opening click on to the new window, measured from the code area's corner, so that
    // one click both opens it and sets the caret. Other points just open it.
    if (point.X > 0 && point.Y > 0)
        m_owner.m_windowEditor->LeftButtonDown(
            Gdiplus::Point(pixel((point.X - float(m_owner.m_x) - 1) * zoom), pixel((point.Y - float(m_owner.m_y)) * zoom)));
    // The snippet button hides while the window is open.
    synth->Window().InvalidateComponent(&m_owner);
}

void CInstRubyEditBody::RefreshEditorError() {
    const bool windowOpen = m_owner.IsEditorOpen();
    CMultiLineEditor& editor = windowOpen ? *m_owner.m_windowEditor : *m_owner.m_drawingEditor;
    const std::int32_t line = m_owner.GetErrorLine();
    // The old mark goes first, so at most one line carries it even when the error has moved or
    // vanished.
    editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
    if (line >= 0) {
        const std::int32_t marked = std::min(line, std::int32_t(editor.GetLineCount() - 1));
        editor.SetLineFlag(marked, std::int32_t(editor.GetLineFlags(marked)) | CMultiLineEditor::kErrorLineFlag);
    }
    // Line flags are part of the stored state, so the change must go back into m_code before the
    // other editor is loaded from it.
    editor.SaveState(m_owner.m_code);
    IComponentEngine* synth = m_owner.GetEngine();
    if (!windowOpen) {
        if (synth && InModuleShown()) synth->Window().QueueRedraw(&m_owner, RectF(), false);
        return;
    }
    // The windowless editor gets the same flags now, so the mark is right as soon as the window
    // closes.
    m_owner.m_drawingEditor->RestoreState(m_owner.m_code);
    if (synth && m_errorFrame && m_owner.GetErrorText().IsEmpty()) {
        const float W = m_owner.m_bodyWidth, H = m_owner.m_bodyHeight;
        // Four strips along the frame cover the textured outline and leave the middle, where the
        // editor window lies, out of the redraw. Clearing m_errorFrame afterwards makes this
        // happen once.
        for (const RectF& strip : {RectF(0, -0.4f, W + 2, 1), RectF(0, H + 0.4f - 1, W + 2, 1), RectF(0, -0.4f, 1, H + 0.8f),
                                   RectF(W + 1, -0.4f, 1, H + 0.8f)})
            synth->Window().QueueRedraw(&m_owner, strip, false);
        m_errorFrame = false;
    }
}
