// Drawing of the module component: its body or displayed panel, port label tabs, sync marker,
// wireless indicator, properties button and error tab, and its inner schematic.
#include "modules/ModuleDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CClipScope.h"
#include "core/CPreferences.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/ResourceBitmaps.h"
#include "core/SynthSessionState.h"
#include "core/TextDrawing.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"
#include "modules/WirelessIcon.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/Sync.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// An alpha of 0x80 leaves the body about half transparent, so whatever lies behind it shows
// through the fill. DrawBody has to allow for this where a framed panel is displayed.
constexpr Gdiplus::ARGB kBodyColour = 0x80808080;
constexpr Gdiplus::ARGB kTabColour = 0xff8c8c8c;
constexpr Gdiplus::ARGB kWhite = 0xffffffff;
constexpr Gdiplus::ARGB kMarkerColour = 0x80ffffff;
constexpr Gdiplus::ARGB kIndicatorIdleColour = 0xffd2d2d2;
constexpr Gdiplus::ARGB kButtonColour = 0xff878787;
constexpr Gdiplus::ARGB kButtonRingColour = 0xff606060;
constexpr Gdiplus::ARGB kGlyphColour = 0xffe6e6e6;
constexpr Gdiplus::ARGB kPinHeadColour = 0xffd2d2d2;
constexpr Gdiplus::ARGB kErrorTabColour = 0xffa01414;
constexpr Gdiplus::ARGB kErrorOutlineColour = 0xc4ffffff;
constexpr UINT kExcludedFrameBitmap = 6001;
constexpr UINT kErrorFrameBitmap = 6005;
// The rectangle in which labels are measured is this many pixels wide at every zoom, while its
// height follows the zoom.
constexpr float kLabelLayoutWidth = 1024;
// The largest grid coordinate a component position keeps.
constexpr double kMaxGridPosition = 32767;

// The length is passed on explicitly, so the conversion does not depend on a terminator. Callers
// then hand the result to GDI+ with a length of -1, which reads up to the first null.
std::u16string Wide(const CString& text) {
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

// Turns away NaN, infinities, zero and negative values. Several callers divide by the zoom, so
// this test has to come before their arithmetic.
bool UsableZoom(float zoom) { return std::isfinite(zoom) && zoom > 0; }

// A tab: square corners on one side, a semicircle of the tab's height on the other.
void FillTab(Gdiplus::Graphics* graphics, const RectF& tab, bool roundRight) {
    // The tab height doubles as the diameter of the arc, so the round end takes up the last d
    // pixels of the tab's width.
    const float d = tab.Height;
    Gdiplus::GraphicsPath path;
    if (roundRight) {
        // The path runs up the square left side, then clockwise from the top round to the bottom.
        // CloseFigure supplies the lower edge.
        path.AddLine(tab.X, tab.Y + d, tab.X, tab.Y);
        path.AddArc(tab.X + tab.Width - d, tab.Y, d, d, 270, 180);
    } else {
        // Here the arc comes first, from the bottom through the left to the top. GDI+ joins its
        // end to the right side with the upper edge, and CloseFigure adds the lower one.
        path.AddArc(tab.X, tab.Y, d, d, 90, 180);
        path.AddLine(tab.X + tab.Width, tab.Y, tab.X + tab.Width, tab.Y + d);
    }
    path.CloseFigure();
    Gdiplus::SolidBrush brush{Gdiplus::Color(kTabColour)};
    graphics->FillPath(&brush, &path);
}

}  // namespace

// --- Port label rows

CString ShortenPinLabel(const CString& text, float width, const PinLabelMeasure& measure) {
    // With a measure of one pixel per character, "Volume" in a width of 5 tries "V.." (3), "Vo.."
    // (4) and "Vol.." (5). The last is not below 5, so the result is "Vo..".
    const int length = text.GetLength();
    if (length == 0) return CString();
    int kept = 1;
    CString cut = text.Left(kept) + "..";
    // The loop also ends at length - 1 characters, so the result keeps at most length - 2 of them,
    // however wide the space is. A text of one or two characters therefore comes back empty.
    while (measure(cut) < width && kept + 1 < length) {
        ++kept;
        cut = text.Left(kept) + "..";
    }
    if (kept <= 1) return CString();
    return text.Left(kept - 1) + "..";
}

// The input label is served first and the output label gets what is left of the row. Each text is
// kept whole, shortened or dropped, and an empty text in the result tells DrawPinLabels to paint
// no tab on that side. On a false return the result is untouched.
bool LayOutPinLabelRow(int i, const CString& inputLabel, bool hasInput, const CString& outputLabel, bool hasOutput,
                       float x0, float y0, float bodyWidth, float zoom, const PinLabelMeasure& measure,
                       PinLabelRow& out) {
    const float z = zoom;
    // An input labelled "<0>" is treated as having no label, while hasInput still reports its
    // connector.
    CString input = inputLabel == "<0>" ? CString() : inputLabel;
    CString output = outputLabel;
    if ((input.IsEmpty() && output.IsEmpty()) || bodyWidth < 2 * z) return false;
    // Rows are two units apart and 1.6 high, which leaves a gap of 0.4. At zoom 10, row 1 starts
    // 32 pixels below the top of the body.
    const float rx = x0 + 0.7f * z, ry = y0 + (2.0f * static_cast<float>(i) + 1.2f) * z;
    // The connector, not its label, decides the width kept free on the right. A body 120 pixels
    // wide at zoom 10 gives a row of 95 with an output and 105 without.
    const float rw = hasOutput ? bodyWidth - 2.5f * z : bodyWidth - 1.5f * z;
    const float rh = 1.6f * z;
    out.row = RectF(rx, ry, rw, rh);

    const float inputWidth = input.IsEmpty() ? 0.0f : measure(input);
    // This sets how wide the input may be before it takes the whole row. At zoom 10 in a row of
    // 95, the limit is 96 beside an output label but 88.5 without one.
    const float d = output.IsEmpty() ? 0.65f * z : -0.1f * z;
    if (inputWidth >= rw - d) {
        // The input text may come back empty from this. The output is dropped all the same, and
        // the row then shows no tab at all.
        input = ShortenPinLabel(input, rw - 0.65f * z, measure);
        output = CString();
        out.inputTabWidth = rw;
    } else {
        out.inputTabWidth = inputWidth + z;
        const float used = inputWidth + 0.35f * z;
        // Less than one pixel beside the input leaves no room to lay out an output.
        if (rw - used >= 1 && !output.IsEmpty()) {
            // Both cases put the right end of the space at rx + rw - 0.1 * z, so output tabs line
            // up whether or not there is an input. The space may be negative here; ShortenPinLabel
            // then returns an empty text.
            float space = hasInput ? rw - used - 0.8f * z : rw - used + 0.7f * z;
            float left = hasInput ? rx + used + 0.7f * z : rx + used - 0.8f * z;
            const float outputWidth = measure(output);
            if (outputWidth >= space) {
                output = ShortenPinLabel(output, space, measure);
            } else {
                // Right-aligned on whole eighths of a pixel, so the text does not shimmer.
                const float slack = std::floor((space - outputWidth) * 8) / 8;
                // Moving the left edge and narrowing the space by the same amount keeps the right
                // end in place. With space 53.5 and a text of 20.3, the slack of 33.2 becomes
                // 33.125, so a left of 47.5 moves to 80.625 and the space shrinks to 20.375.
                left += slack;
                space -= slack;
            }
            out.outputLeft = left;
            out.outputSpace = space;
        } else {
            output = CString();
        }
    }
    out.inputText = input;
    out.outputText = output;
    return true;
}

// --- The module

void CInstCustom::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF* clip) {
    // Paints from back to front: the body, the displayed panel, the decorations, the error tab and
    // finally the connectors. The order matters because later parts may cover earlier ones.
    if (!graphics || !UsableZoom(zoom)) return;
    const bool full = IsFullDraw();
    DrawBody(graphics, x, y, zoom);
    DrawDisplayedPanel(graphics, x, y, zoom, clip);
    // A partial render, or a module that shows its panels alone, goes without decorations and
    // connectors. The body and panel steps still run, and so does the error tab in the editing
    // environment.
    const bool decorations = full && !ShowsPanelsAlone();
    if (decorations) DrawDecorations(graphics, x, y, zoom);
    if (IsEditingEnvironment() && m_errorInside) {
        const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
        // Positions are in grid units and the body starts one unit left of x. This must stay the
        // same rectangle as in DrawBody, or the tab and its frame would miss the body.
        DrawErrorTab(graphics, RectF((x - 1) * zoom, y * zoom, w * zoom, h * zoom), zoom);
    }
    if (decorations) DrawConnectors(graphics, x, y, zoom, false);
}

bool CInstCustom::IsFullDraw() {
    IComponentEngine* synth = GetEngine();
    // Without an engine there is no session to ask, so the drawing counts as full.
    return !synth || !synth->Session().IsPartialRender();
}

void CInstCustom::DrawDisplayedPanel(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF* clip) {
    if (!m_displayedPanel) return;
    const RectF place = m_displayedPanel->m_placement;
    RectF visible;
    if (clip) {
        // The caller's clip, relative to the view's top-left.
        const RectF view = ScaleRectF(place, zoom, true);
        // Subtracting the module's pixel position puts the clip in the same coordinates as the
        // view. At zoom 10 and position (5, 2), a clip of (60, 20, 100, 40) becomes (10, 0, 100,
        // 40). With a view of (10, 10, 100, 80), the visible part is then (0, 0, 100, 30).
        const RectF moved(clip->X - zoom * x, clip->Y - zoom * y, clip->Width, clip->Height);
        const float l = std::max(moved.X, view.X), t = std::max(moved.Y, view.Y);
        const float r = std::min(moved.X + moved.Width, view.X + view.Width);
        const float b = std::min(moved.Y + moved.Height, view.Y + view.Height);
        visible = RectF(l - view.X, t - view.Y, r - l, b - t);
    }
    m_displayedPanel->DrawPanel(x + place.X, y + place.Y, graphics, zoom, clip ? &visible : nullptr, IsFullDraw());
}

void CInstCustom::DrawBody(Gdiplus::Graphics* graphics, float x, float y, float zoom) {
    if (!graphics || !UsableZoom(zoom)) return;
    const float z = zoom;
    const RectF body((x - 1) * z, y * z, static_cast<float>(GetWidth()) * z, static_cast<float>(GetHeight()) * z);
    Gdiplus::SolidBrush brush{Gdiplus::Color(kBodyColour)};
    // A plain module gets a filled body with labels, and a properties panel a filled body without
    // them. A frameless panel gets at most an outline, and a framed one a body with a hole for the
    // panel.
    if (!m_displayedPanel) {
        FillRoundRect(graphics, &brush, body, z);
        DrawPinLabels(graphics, body.X, body.Y, body.Width, body.Height, z);
    } else if (m_displayedPanel->IsPropertiesPanel()) {
        FillRoundRect(graphics, &brush, body, z);
    } else if (!m_displayedPanel->HasFrame()) {
        // A frameless panel that shows nothing yet is outlined, so the module can still be found.
        if (m_displayedPanel->IsViewOutputUnlinked() && GetWidth() > 2) {
            Gdiplus::Pen pen(Gdiplus::Color(kBodyColour), 0.125f * z);
            // GDI+ counts dash lengths in pen widths, so with a pen of 0.125 units the dashes are
            // half a unit long and the gaps an eighth.
            const Gdiplus::REAL dashes[] = {4, 1};
            pen.SetDashPattern(dashes, 2);
            DrawRoundRect(graphics, &pen, body, z);
        }
    } else if (!ShowsPanelsAlone()) {
        const RectF& place = m_displayedPanel->m_placement;
        // The panel's area is cut out of the fill because the half transparent body would
        // otherwise tint what lies behind the panel. The scope ends with this branch, so the frame
        // and marker below are not subject to the cut.
        const CClipScope aroundView(
            graphics, ScaleRectF(RectF(x + place.X, y + place.Y, place.Width, place.Height), z, true),
            Gdiplus::CombineModeExclude);
        FillRoundRect(graphics, &brush, body, z);
    }
    if (m_excluded)
        DrawTexturedFrame(graphics, kExcludedFrameBitmap,
                          RectF(body.X + 0.125f * z, body.Y + 0.125f * z, body.Width - 0.25f * z, body.Height - 0.25f * z),
                          z);
    // The marker is left out while the module is being dragged.
    if (!m_dragging && IsSynced()) DrawSyncMarker(graphics, body, z);
    if (ComponentShadowFlag) DrawLabel(graphics, x, y, z);
}

void CInstCustom::DrawSyncMarker(Gdiplus::Graphics* graphics, const RectF& body, float z) {
    // The marker is one unit square and normally sits half a unit from the left and bottom edges
    // of the body.
    float left = body.X + 0.5f * z, top = body.Y + body.Height - 1.5f * z;
    // Clear of the error tab.
    if (m_errorInside) {
        if (HasFrontPanelGui()) {
            // With a front panel the marker goes up above the tab, by two units at most and less
            // in a low body.
            top -= std::min(2 * z, std::max(0.0f, body.Height - 2 * z));
        } else {
            // The limit of 15 units has to match the one in DrawErrorTab: the tab is 2.25 units
            // wide below it and 14 from there on. In a body of exactly 15 units the shift is held
            // to 13, so the marker ends half a unit from the right edge.
            const float tab = 15 * z > body.Width ? 2 * z : 14 * z;
            left += std::max(0.0f, std::min(tab, body.Width - 2 * z));
        }
    }
    Gdiplus::Pen arcs(Gdiplus::Color(kMarkerColour), 0.18f * z);
    // Two arcs of 110 degrees on opposite sides of one circle form the loop. The short thick
    // strokes that follow exist to carry the arrowheads.
    graphics->DrawArc(&arcs, left, top, z, z, -20, 110);
    graphics->DrawArc(&arcs, left, top, z, z, 160, 110);
    Gdiplus::Pen arrows(Gdiplus::Color(kMarkerColour), 0.32f * z);
    arrows.SetEndCap(Gdiplus::LineCapArrowAnchor);
    graphics->DrawLine(&arrows, left + z - 0.32f * z, top, left + z, top);
    graphics->DrawLine(&arrows, left + 0.32f * z, top + z, left, top + z);
}

void CInstCustom::DrawPinLabels(Gdiplus::Graphics* graphics, float x0, float y0, float bodyWidth, float bodyHeight,
                                float zoom) {
    (void)bodyHeight;
    if (!graphics || !UsableZoom(zoom)) return;
    // The longer side sets the number of rows, and the shorter one simply has no connector in the
    // remaining rows.
    const std::size_t rows = std::max(m_inPorts.size(), m_outPorts.size());
    if (rows == 0) return;
    const float z = zoom, rh = 1.6f * z;
    const auto font = CreateFontFromName("Arial", 1.1f * z, Gdiplus::FontStyleRegular);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // Measuring uses the same font and format as drawText. If they differed, labels shortened to
    // fit could still overrun their tabs.
    const PinLabelMeasure measure = [&](const CString& text) {
        const std::u16string wide = Wide(text);
        RectF box;
        graphics->MeasureString(wide.c_str(), -1, font.get(), RectF(0, 0, kLabelLayoutWidth, rh), &format, &box);
        return box.Width;
    };
    Gdiplus::SolidBrush white{Gdiplus::Color(kWhite)};
    const auto drawText = [&](const CString& text, const RectF& box) {
        const std::u16string wide = Wide(text);
        graphics->DrawString(wide.c_str(), -1, font.get(), box, &format, &white);
    };
    for (std::size_t i = 0; i < rows; ++i) {
        const bool hasInput = i < m_inPorts.size(), hasOutput = i < m_outPorts.size();
        // A null entry in the port list gives an empty label but still counts as a connector, so
        // the layout keeps its place free.
        const CString input = hasInput && m_inPorts[i] ? m_inPorts[i]->GetLabel() : CString();
        const CString output = hasOutput && m_outPorts[i] ? m_outPorts[i]->GetLabel() : CString();
        PinLabelRow row;
        // A skipped row leaves a gap, since the position of each row comes from its index and not
        // from the rows drawn before it.
        if (!LayOutPinLabelRow(static_cast<int>(i), input, hasInput, output, hasOutput, x0, y0, bodyWidth, z, measure,
                               row))
            continue;
        const RectF& r = row.row;
        if (!row.inputText.IsEmpty()) {
            FillTab(graphics, RectF(r.X, r.Y, row.inputTabWidth, rh), true);
            drawText(row.inputText, RectF(r.X + 0.4f * z, r.Y + 0.185f * z, r.Width + 0.125f * z, rh));
        }
        if (!row.outputText.IsEmpty()) {
            // The tab is wider than the text space by the row height: the text begins 0.7 units in
            // and 0.9 remain to its right. With an output connector the tab ends 0.3 units inside
            // the body's right edge.
            FillTab(graphics, RectF(row.outputLeft, r.Y, row.outputSpace + rh, rh), false);
            drawText(row.outputText, RectF(row.outputLeft + 0.7f * z, r.Y + 0.185f * z, row.outputSpace, rh));
        }
    }
}

void CInstCustom::DrawDecorations(Gdiplus::Graphics* graphics, float x, float y, float z) {
    // These are the module's far edges in units. As the body begins at x - 1, its right edge is at
    // u - 1, while v is its true bottom.
    const float u = x + static_cast<float>(GetWidth()), v = y + static_cast<float>(GetHeight());
    const bool properties = HasPropertiesGui();
    const bool showingProperties = m_displayedPanel && m_displayedPanel->IsPropertiesPanel();
    if (!showingProperties) {
        std::vector<CInstWirelessOut*> outward;
        CollectOutwardWirelessOuts(outward);
        // One output serving an input is enough to show the indicator as connected.
        const bool connected = std::any_of(outward.begin(), outward.end(), [](const CInstWirelessOut* output) {
            return !output->GetServedInputs().empty();
        });
        // The properties button takes the lower corner when there is one.
        if (!outward.empty())
            DrawWirelessIndicator(graphics, PointF((u - 3) * z, (properties ? y : v - 2) * z), z, connected);
    }
    if (!properties) return;

    Gdiplus::SolidBrush disc{Gdiplus::Color(kButtonColour)};
    // The disc is 1.4 units across, 0.3 in from the right and bottom of the body, with its centre
    // at (u - 2, v - 1). The cross and the pin below are centred on that point.
    const RectF button((u - 2.7f) * z, (v - 1.7f) * z, 1.4f * z, 1.4f * z);
    graphics->FillEllipse(&disc, button);
    const bool autoClose = GetPreferences().m_autoCloseProperties;
    // A properties panel stays open when it is pinned or when automatic closing is switched off.
    // The button shows a P while the panel is closed, a cross when it is open but not held, and a
    // ringed pin when it is held.
    const bool held = m_propertiesPinned || !autoClose;
    if (showingProperties && held) {
        Gdiplus::Pen ring(Gdiplus::Color(kButtonRingColour), 0.18f * z);
        graphics->DrawEllipse(&ring, button);
    }
    Gdiplus::Pen glyph(Gdiplus::Color(kGlyphColour), 0.18f * z);
    const float cx0 = (u - 2.325f) * z, cy0 = (v - 1.325f) * z;
    if (!showingProperties) {
        const float gx = (u - 2.175f) * z, gy = (v - 1.35f) * z;
        Gdiplus::GraphicsPath p;
        p.AddLine(gx, gy + 0.75f * z, gx, gy);
        p.AddLine(gx, gy, gx + 0.315f * z, gy);
        // The arc's box is centred on gx + 0.315 * z, where both horizontal lines end, so the bowl
        // of the P joins them without a step.
        p.AddArc(gx + 0.21f * z, gy, 0.21f * z, 0.375f * z, -90, 180);
        p.AddLine(gx + 0.315f * z, gy + 0.375f * z, gx, gy + 0.375f * z);
        graphics->DrawPath(&glyph, &p);
    } else if (!held) {
        const float s = 0.65f * z;
        graphics->DrawLine(&glyph, cx0, cy0 + s, cx0 + s, cy0);
        graphics->DrawLine(&glyph, cx0, cy0, cx0 + s, cy0 + s);
    } else {
        const float cx = cx0 + 0.325f * z, top = cy0 - 0.125f * z;
        Gdiplus::Pen needle(Gdiplus::Color(kGlyphColour), 0.125f * z);
        Gdiplus::SolidBrush head{Gdiplus::Color(kPinHeadColour)};
        graphics->DrawLine(&needle, cx, top + 0.45f * z, cx, top + 0.9f * z);
        graphics->FillRectangle(&head, cx - 0.1875f * z, top, 0.375f * z, 0.45f * z);
        graphics->FillRectangle(&head, cx - 0.25f * z, top, 0.5f * z, 0.135f * z);
        graphics->FillRectangle(&head, cx - 0.25f * z, top + 0.315f * z, 0.5f * z, 0.135f * z);
    }
}

void CInstCustom::DrawErrorTab(Gdiplus::Graphics* graphics, const RectF& body, float z) {
    {
        // Replace mode sets the body as the clip instead of intersecting it with the clip already
        // there. The inner block keeps this to the tab, and the frame is drawn after the scope has
        // ended.
        const CClipScope inside(graphics, body, Gdiplus::CombineModeReplace);
        const bool narrow = body.Width < 15 * z;
        // This is the length of the flat top edge, and the curve adds two units. A body under 15
        // units has room only for the exclamation mark.
        const float t = narrow ? 0.25f * z : 12 * z;
        const float x0 = body.X, bottom = body.Y + body.Height, top = bottom - 2 * z;
        Gdiplus::GraphicsPath path;
        path.AddArc(x0, top, 2 * z, 2 * z, 90, 90);
        path.AddLine(x0, top, x0 + t, top);
        // The sloping right side is a quarter circle of radius 1.5 units. It ends at x0 + t + 2 *
        // z, half a unit above the bottom, which is where the next line begins.
        path.AddArc(x0 + t - z, top, 3 * z, 3 * z, -90, 90);
        path.AddLine(x0 + t + 2 * z, bottom - 0.5f * z, x0 + t + 2 * z, bottom);
        path.CloseFigure();
        Gdiplus::SolidBrush fill{Gdiplus::Color(kErrorTabColour)};
        Gdiplus::Pen outline(Gdiplus::Color(kErrorOutlineColour), 0.2f * z);
        graphics->FillPath(&fill, &path);
        graphics->DrawPath(&outline, &path);
        const auto font = CreateFontFromName("Arial", 1.1f * z, Gdiplus::FontStyleBold);
        Gdiplus::SolidBrush white{Gdiplus::Color(kWhite)};
        const std::u16string text = narrow ? u"!" : u"! Error Inside Module";
        graphics->DrawString(text.c_str(), -1, font.get(), RectF(x0 + 0.75f * z, bottom - 1.625f * z, t + z, 2 * z),
                             nullptr, &white);
    }
    DrawTexturedFrame(graphics, kErrorFrameBitmap,
                      RectF(body.X + 0.125f * z, body.Y + 0.125f * z, body.Width - 0.25f * z, body.Height - 0.25f * z),
                      z);
}

void DrawWirelessIndicator(Gdiplus::Graphics* graphics, const PointF& topLeft, float zoom, bool connected) {
    if (!graphics || !UsableZoom(zoom)) return;
    // The icon's outer arc spans one unit by one and a half, half a unit in from the point.
    const RectF box(topLeft.X / zoom + 0.5f, topLeft.Y / zoom + 0.25f, 1, 1.5f);
    DrawWirelessIcon(graphics, box, zoom, false, connected, kIndicatorIdleColour);
}

// A plain module counts as framed, so only a displayed frameless panel gives false.
bool CInstCustom::PanelHasFrame() { return !m_displayedPanel || m_displayedPanel->HasFrame(); }

// --- Inner schematic

void CInstCustom::DrawContents(Gdiplus::Graphics* graphics, const std::vector<CInst*>& include,
                               const std::vector<CInst*>& exclude, bool linksTouchingOnly, const RectF* clip,
                               bool panelMode, bool linksOnTop, bool noLinks) {
    DrawContentsAt(graphics, m_zoom, m_viewOffset, include, exclude, linksTouchingOnly, clip, panelMode, linksOnTop,
                   noLinks);
}

void CInstCustom::DrawContentsAt(Gdiplus::Graphics* graphics, float zoom, PointF viewOffset,
                                 const std::vector<CInst*>& include, const std::vector<CInst*>& exclude,
                                 bool linksTouchingOnly, const RectF* clip, bool panelMode, bool linksOnTop,
                                 bool noLinks) {
    if (!graphics || !UsableZoom(zoom)) return;
    IComponentEngine* synth = GetEngine();
    // The engine's state mutex stays locked for the whole drawing of the contents. Without an
    // engine the lock is built on null and not taken.
    CSingleLock lock(synth ? &synth->StateMutex() : nullptr, synth != nullptr);
    graphics->TranslateTransform(-viewOffset.X, -viewOffset.Y, Gdiplus::MatrixOrderPrepend);
    m_contents->Draw(graphics, zoom, include, exclude, linksTouchingOnly, clip, panelMode, linksOnTop, noLinks);
    // The opposite translation, in the same order, cancels the one above and gives the caller its
    // transform back. A return added between the two would leave the graphics shifted.
    graphics->TranslateTransform(viewOffset.X, viewOffset.Y, Gdiplus::MatrixOrderPrepend);
}

void CInstCustom::RenderContents(Gdiplus::Graphics* graphics) {
    // Uses the module's own zoom and scroll position, with empty include and exclude lists and no
    // clip.
    DrawContentsAt(graphics, m_zoom, m_viewOffset, {}, {}, true, nullptr, false, GetPreferences().m_linksOnTop, false);
}

// --- Creating at a window point

CInst* CInstCustom::AddComponentAt(int pixelX, int pixelY, std::int16_t typeId, float zoom) {
    if (pixelX < 0 || pixelY < 0 || !UsableZoom(zoom)) return nullptr;
    // Computed wide, so a tiny zoom cannot overflow the conversion.
    const double gridX = std::trunc(static_cast<double>(static_cast<float>(pixelX) / zoom) + 0.5);
    // Adding a half before truncating rounds to the nearest grid point: pixel 24 at zoom 10 gives
    // 2 and pixel 25 gives 3.
    const double gridY = std::trunc(static_cast<double>(static_cast<float>(pixelY) / zoom) + 0.5);
    // The limit is checked before the casts to int. The negated comparisons would turn away a NaN
    // as well.
    if (!(gridX <= kMaxGridPosition) || !(gridY <= kMaxGridPosition)) return nullptr;
    std::unique_ptr<CInst> component =
        CreateComponent(typeId, m_synth, this, static_cast<int>(gridX), static_cast<int>(gridY));
    if (!component) return nullptr;
    // Ownership passes to the contents here, and the caller gets a plain pointer that it must not
    // delete.
    return m_contents->AddComponent(std::move(component));
}
