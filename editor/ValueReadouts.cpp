// The value readouts of the editor: the hovered connector and link, the ring round a hovered
// connector, the marks on a hovered link, and the floating box that shows the connector's value
// (text, colour, bitmap, stream plot) with an arrow to it.
#include "editor/ValueReadouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CConnectorBase.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CLink.h"
#include "core/CRenderQualityScope.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorTypeRecord.h"
#include "core/GdiplusHelpers.h"
#include "core/StandardFonts.h"
#include "editor/CSchematicWnd.h"
#include "editor/gestures/GestureGeometry.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/RunMode.h"
#include "window/KeyState.h"

using Gdiplus::ARGB;
using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::INT;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;
using Gdiplus::SizeF;

namespace ct = connector_types;

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;
// Tested for the types ReadoutKindForType does not name: with this trait they get a text readout,
// without it none.
constexpr int kTextTrait = 15;
// Bounds the plot range to finite values, small enough that hi - lo in PlotLevel cannot overflow a
// double.
constexpr double kPlotLimit = 1e30;
// One colour per lane, used for its trace and for its value below the plot; a single-lane stream
// uses the first.
constexpr ARGB kLaneColours[4] = {0xffffffff, 0xff00ff00, 0xffffff00, 0xffffa500};
constexpr ARGB kFooterInk = 0xdcffff00;
constexpr ARGB kDarkFooterInk = 0xb4000000;
constexpr ARGB kNotProcessedInk = 0x64ffffff;
constexpr ARGB kCheckerDark = 0xffd3d3d3;
constexpr ARGB kCheckerLight = 0xffffffff;
// Samples per lane in the probe arrays; the value shown as text is the last one, index 255.
constexpr int kSamples = 256;

// The high bit of GetKeyState means held down and makes the result negative; the toggle bit in the
// low end does not affect the sign.
bool IsDown(int key) { return GetKeyState(key) < 0; }

// Unlike United, a rectangle empty either way adds nothing.
RectF UnitedFilled(const RectF& a, const RectF& b) {
    // Written as a negated comparison so that a width or height that is not a number also counts
    // as empty.
    if (!(a.Width > 0) || !(a.Height > 0)) return b;
    if (!(b.Width > 0) || !(b.Height > 0)) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

ARGB WithAlpha(ARGB colour, float alpha) {
    // Scales the alpha the colour already has and truncates: 0xff at a fade of 0.5 becomes 127.
    // The clamp keeps the result within one byte, so it cannot spill when shifted back.
    const int a = int(float(colour >> 24) * std::clamp(alpha, 0.0f, 1.0f));
    return (ARGB(a) << 24) | (colour & 0x00ffffff);
}

// The box and its arrow both take this colour, so they fade in together.
ARGB ReadoutColour(const CConnectorBase& connector, float alpha) { return WithAlpha(connector.GetDrawColor(0.75f), alpha); }

// Text in the engine's code page, drawn and measured through the GDI+ layer.
struct Text {
    explicit Text(const CString& text) : wide(qm::Cp1252ToUtf16(text.View())) {}
    Gdiplus::INT Length() const { return Gdiplus::INT(wide.size()); }
    // Owns the converted text, so the pointer from c_str() stays valid for the whole GDI+ call.
    std::u16string wide;
};

SizeF Measure(Graphics* g, const CString& text, const Gdiplus::Font& font, float layoutWidth, bool wrap) {
    const Text t(text);
    Gdiplus::StringFormat format;
    if (!wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    RectF box;
    // The huge height lets wrapped text report its full height. The width is held at 1 or more
    // because callers subtract margins from an area that can be narrower than those margins.
    g->MeasureString(t.wide.c_str(), t.Length(), &font, RectF(0, 0, std::max(layoutWidth, 1.0f), 1e6f), &format, &box);
    return SizeF(box.Width, box.Height);
}

void DrawTextIn(Graphics* g, const CString& text, const Gdiplus::Font& font, const RectF& area, ARGB ink,
                Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical, bool wrap) {
    const Text t(text);
    Gdiplus::StringFormat format;
    format.SetAlignment(horizontal);
    format.SetLineAlignment(vertical);
    if (!wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    Gdiplus::SolidBrush brush{Color(ink)};
    g->DrawString(t.wide.c_str(), t.Length(), &font, area, &format, &brush);
}

void DrawTextAt(Graphics* g, const CString& text, const Gdiplus::Font& font, PointF at, ARGB ink, Gdiplus::StringAlignment horizontal,
                Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear) {
    // The text is laid out in a very wide rectangle whose left edge, middle or right edge lies on
    // at.X, depending on the alignment. For right-aligned text at x = 100 it runs from -9900 to
    // 100, so the text ends at 100.
    const float reach = 1e4f;
    float x = at.X;
    if (horizontal == Gdiplus::StringAlignmentCenter) x -= reach / 2;
    else if (horizontal == Gdiplus::StringAlignmentFar) x -= reach;
    DrawTextIn(g, text, font, RectF(x, at.Y, reach, font.GetHeight(g) * 1.5f), ink, horizontal, vertical, false);
}

void FillChecker(Graphics* g, const RectF& r) {
    Gdiplus::HatchBrush checker(Gdiplus::HatchStyleLargeCheckerBoard, Color(kCheckerDark), Color(kCheckerLight));
    g->FillRectangle(&checker, r);
}

// What every readout shares: where it points, where it may lie, the zoom and the fade.
struct ReadoutFrame {
    Graphics* g;
    // Not const, because PulledColour and PulledBitmap need a connector they can pull through.
    CConnectorBase* connector;
    PointF anchor;
    // The room offered to the box in window pixels, 20 by 12 zoom units. Whether its left edge
    // lies left or right of the anchor decides on which side the box, its glyph and its arrow go.
    RectF area;
    float z;
    float alpha;
};

struct ReadoutResult {
    ARGB arrow = 0xff000000;
    RectF box;
    // DrawValueReadout draws the arrow only when this is set, as the box would otherwise have no
    // place to start from.
    bool drawn = false;
};

// Places the box for the content in the area, fills it and its footer; content and area come back
// placed.
void DrawReadoutBox(const ReadoutFrame& f, bool footer, RectF& content, RectF& area, ARGB boxColour, ARGB footerColour) {
    // Sizes are settled from the inside out: first the footer, then the box around footer and
    // content, then its place in the area. Only after that are content and footer fitted into the
    // inner rectangle, which leaves out the margins and a column for the type glyph on the side
    // facing the anchor.
    Graphics* g = f.g;
    const float d = f.z;
    const float minHeight = 3 * d, glyph = 2.75f * d, margin = 0.33f * d, countIndent = 1.25f * d;
    SizeF footerSize;
    // Stays zero without a footer, so the size formulas below need no separate case.
    CString count;
    std::unique_ptr<Gdiplus::Font> footerFont;
    if (footer) {
        count.Format("%llu", static_cast<unsigned long long>(f.connector->GetActivityCount()));
        footerFont = CreateStandardFont(24, 1.125f * d);
        footerSize = Measure(g, count, *footerFont, area.Width - glyph - 2 * margin - countIndent, false);
        footerSize.Width += countIndent;
    }
    // The colour readout's content of 14 units gives 0.66 + 14 + 2.75 = 17.41 units, within the 20
    // offered. Anything wider is cut to the area.
    const float width = std::min(2 * margin + std::max(content.Width, footerSize.Width) + glyph, area.Width);
    // With a footer there are four margins: above the content, two between content and footer, and
    // one below the footer. The content limit further down takes off the same two inner margins
    // plus the footer, so both must change together.
    const float k = footer ? 4.0f : 2.0f;
    const float height = std::min(area.Height, std::max(minHeight, k * margin + footerSize.Height + content.Height));
    // The area is overwritten with the placed box just below, while the later side tests need the
    // left edge of the space that was offered.
    const float areaX = area.X;
    const bool rightOfAnchor = area.X > f.anchor.X;
    // Pushes the box to the edge of the area nearest the anchor, centred vertically, which keeps
    // the arrow short.
    const RectF box = AlignRectF(RectF(0, 0, width, height), area, rightOfAnchor ? 0 : 2, 1);
    area = box;
    RectF inner(box.X + margin, box.Y + margin, box.Width - 2 * margin - glyph, box.Height - 2 * margin);
    // With the anchor on the left the glyph column is on the left too, so the content moves past
    // it. With the anchor on the right the narrower width alone leaves the column free.
    if (!(f.anchor.X > areaX)) inner.X += glyph;
    content.Width = std::min(content.Width, inner.Width);
    content.Height = std::min(content.Height, inner.Height - (footer ? 2 * margin + footerSize.Height : 0));
    Gdiplus::SolidBrush fill{Color(boxColour)};
    FillRoundRect(g, &fill, box, d);
    if (!footer) {
        content = AlignRectF(content, inner, 1, 1);
    } else {
        content = AlignRectF(content, inner, 1, 0);
        const RectF footerRect = AlignRectF(RectF(0, 0, footerSize.Width, footerSize.Height), inner, 1, 2);
        const Gdiplus::GraphicsState state = g->Save();
        // The band below is a rounded rectangle that starts one corner radius higher than this
        // clip. Clipping removes its round upper corners, which gives a straight top edge, while
        // the lower corners still follow the box. The saved state is restored afterwards so the
        // clip does not affect later drawing.
        g->SetClip(RectF(box.X - d, footerRect.Y - margin, box.Width + 2 * d, 2 * margin + footerRect.Height + d));
        // A faint dark band on a bright box and a faint light one on a dark box, so the footer
        // stands out either way.
        Gdiplus::SolidBrush band{Color(ColorLuminance(boxColour) > 0.5f ? 0x1e000000 : 0x1effffff)};
        FillRoundRect(g, &band, RectF(box.X, footerRect.Y - margin - d, box.Width, 2 * margin + footerRect.Height + d), d);
        g->Restore(state);
        Gdiplus::Pen glyphPen{Color(footerColour), 0.25f * d};
        const float y1 = footerRect.Y + (footerRect.Height - d) / 2;
        g->DrawLine(&glyphPen, footerRect.X, y1 + d, footerRect.X + d, y1 + d);
        // The stem ends at 0.875 units because the base line at 1 unit is 0.25 thick and its upper
        // edge lies there; a longer stem would overlap it and show darker with a translucent
        // colour.
        g->DrawLine(&glyphPen, footerRect.X + 0.5f * d, y1, footerRect.X + 0.5f * d, y1 + 0.875f * d);
        DrawTextIn(g, count, *footerFont,
                   RectF(footerRect.X + countIndent, footerRect.Y + 0.0625f * d, footerRect.Width - countIndent, footerRect.Height),
                   footerColour, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, false);
    }
    if (const ConnectorTypeRecord* type = f.connector->GetTypeRecord()) {
        // DrawGlyph takes the zoom and a position in units, so the pixel positions are divided by
        // the zoom. The offset 1.375 is half of the 2.75 wide glyph column and centres the glyph
        // in it.
        const float y = (box.Y + box.Height / 2) / d;
        const float x = f.anchor.X > areaX ? (box.X + box.Width) / d - 1.375f : box.X / d + 1.375f;
        type->DrawGlyph(g, d, x, y, false);
    }
}

std::unique_ptr<Gdiplus::Font> ReadoutFont(float z) { return CreateStandardFont(23, 1.375f * z); }

ReadoutResult DrawTextReadout(const ReadoutFrame& f, bool trigger) {
    Graphics* g = f.g;
    CString text;
    // A trigger has its activity count as its content, so the box is drawn without the footer that
    // would show the same count again.
    if (trigger) text.Format("%llu", static_cast<unsigned long long>(f.connector->GetActivityCount()));
    else text = f.connector->GetValueText();
    // Cut before measuring, so a very long value costs no layout time and the box matches the text
    // that is drawn.
    if (text.GetLength() > kMaxReadoutTextLength) text = text.Left(kMaxReadoutTextLength);
    const auto font = ReadoutFont(f.z);
    // Four units are held back for margins and glyph: 16 units of text plus 0.66 and 2.75 make
    // 19.41, which fits the 20 of the area.
    const SizeF measured = Measure(g, text, *font, f.area.Width - 4 * f.z, true);
    // Sets a least size of one short line, so an empty value still gets a readable box.
    const SizeF line = Measure(g, "WgW", *font, f.area.Width - 4 * f.z, true);
    RectF content(0, 0, std::max(measured.Width, line.Width), std::max(measured.Height, line.Height));
    // A copy, since DrawReadoutBox replaces it with the placed box, which is then returned for the
    // arrow.
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, !trigger, content, area, colour, kFooterInk);
    DrawTextIn(g, text, *font, content, 0xffffffff, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, true);
    return {colour, area, true};
}

// Pulled through the connector: an input asks its first link's source, an output its owner.
const ARGB* PulledColour(CConnectorBase& connector) {
    if (auto* input = dynamic_cast<CConnectorIn*>(&connector)) return input->R2L_GetColor(connector.NextTriggerId());
    CInst* owner = connector.GetOwner();
    // Null when the connector has no owner; callers must also be ready for null from the pull
    // itself.
    return owner ? owner->R2L_GetColor(connector.NextTriggerId(), WORD(connector.GetIndex())) : nullptr;
}

Gdiplus::Bitmap* PulledBitmap(CConnectorBase& connector) {
    if (auto* input = dynamic_cast<CConnectorIn*>(&connector)) return input->R2L_GetBitmap(connector.NextTriggerId());
    CInst* owner = connector.GetOwner();
    // The bitmap stays with whoever supplied it: the readout draws from the pointer and does not
    // delete it.
    return owner ? owner->R2L_GetBitmap(connector.NextTriggerId(), WORD(connector.GetIndex())) : nullptr;
}

ReadoutResult DrawColourReadout(const ReadoutFrame& f) {
    Graphics* g = f.g;
    const float z = f.z;
    const ARGB* pulled = PulledColour(*f.connector);
    // A pull that yields nothing is shown as opaque black.
    const ARGB value = pulled ? *pulled : 0xff000000;
    RectF content(0, 0, 14 * z, 6 * z);
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, true, content, area, colour, kDarkFooterInk);
    const RectF swatch(content.X, content.Y, 4 * z, 6 * z);
    // The checker goes under the colour so that an alpha below 255 shows as transparency.
    FillChecker(g, swatch);
    Gdiplus::SolidBrush fill{Color(value)};
    g->FillRectangle(&fill, swatch);
    Gdiplus::Pen frame{Color(0xff000000), z / 8};
    g->DrawRectangle(&frame, swatch);
    const auto font = ReadoutFont(z);
    ColourReadoutRow rows[4];
    MakeColourReadoutRows(value, rows);
    for (int row = 0; row < 4; ++row) {
        // Four rows of 1.5 units fill the 6 units of the swatch's height. The label starts at 5
        // units, while the decimal and hex values end at 9.5 and 14.125, so their digits line up
        // on the right.
        const float y = content.Y + 1.5f * z * float(row);
        DrawTextAt(g, rows[row].label, *font, PointF(content.X + 5 * z, y), 0xff000000, Gdiplus::StringAlignmentNear);
        DrawTextAt(g, rows[row].decimal, *font, PointF(content.X + 9.5f * z, y), 0xff000000, Gdiplus::StringAlignmentFar);
        DrawTextAt(g, rows[row].hex, *font, PointF(content.X + 14.125f * z, y), 0xff505050, Gdiplus::StringAlignmentFar);
    }
    return {colour, area, true};
}

ReadoutResult DrawBitmapReadout(const ReadoutFrame& f) {
    Graphics* g = f.g;
    const float z = f.z;
    Gdiplus::Bitmap* bitmap = PulledBitmap(*f.connector);
    const int width = bitmap ? int(bitmap->GetWidth()) : 0, height = bitmap ? int(bitmap->GetHeight()) : 0;
    // A bitmap with no pixels or with a side over the limit is not drawn; its size still appears
    // as the caption.
    const bool showable = width > 0 && height > 0 && width <= kMaxReadoutBitmapSide && height <= kMaxReadoutBitmapSide;
    const SizeF picture = showable ? FitReadoutPicture(width, height, z) : SizeF();
    RectF content = bitmap ? RectF(0, 0, picture.Width + z, picture.Height + 2 * z) : RectF(0, 0, 7 * z, 2 * z);
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, true, content, area, colour, kDarkFooterInk);
    const auto font = ReadoutFont(z);
    if (!bitmap) {
        DrawTextIn(g, "No Bitmap", *font, content, 0xa0000000, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, false);
        return {colour, area, true};
    }
    // Rounded to whole pixels so the frame and the picture keep an even size while the zoom
    // varies.
    RectF place = AlignRectF(RectF(0, 0, std::round(picture.Width), std::round(picture.Height)), content, 1, 0);
    place.Y += 0.25f * z;
    if (showable) {
        FillChecker(g, place);
        // The source is given in pixels and covers the whole bitmap, so a resolution stored in the
        // bitmap does not change the size drawn.
        g->DrawImage(bitmap, place, 0, 0, float(width), float(height), Gdiplus::UnitPixel);
        Gdiplus::Pen frame{Color(0xff000000), z / 8};
        g->DrawRectangle(&frame, place);
    }
    CString caption;
    caption.Format("%d x %d px", width, height);
    DrawTextAt(g, caption, *font, PointF(place.X + place.Width / 2, place.GetBottom()), 0xff000000, Gdiplus::StringAlignmentCenter);
    return {colour, area, true};
}

// The width is passed in so that the box is as wide as the one shown once samples arrive: 14 units
// for a stream, 11 for a boolean stream.
ReadoutResult DrawNotProcessed(const ReadoutFrame& f, float widthUnits) {
    RectF content(0, 0, widthUnits * f.z, 2 * f.z);
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, false, content, area, colour, 0xff000000);
    // The temporary font lives until the end of this statement, which covers the draw call.
    DrawTextIn(f.g, "not processed", *ReadoutFont(f.z), content, kNotProcessedInk, Gdiplus::StringAlignmentCenter,
               Gdiplus::StringAlignmentCenter, true);
    return {colour, area, true};
}

template <typename T>
ReadoutResult DrawStreamReadout(const ReadoutFrame& f) {
    // Static to keep the sample block off the stack, one per sample type. Each call overwrites it,
    // so readouts must be drawn one at a time.
    static T samples[4][kSamples];
    T minimum[4]{}, maximum[4]{};
    bool processed = false;
    // The condition depends on the template type, so only the matching call is compiled; the probe
    // for the other sample type would not have to accept these arrays.
    if constexpr (sizeof(T) == sizeof(float)) processed = f.connector->GetProbeSamples(samples, minimum, maximum);
    else processed = f.connector->GetProbeSamplesDouble(samples, minimum, maximum);
    if (!processed) return DrawNotProcessed(f, 14);
    Graphics* g = f.g;
    const float z = f.z;
    const ConnectorTypeId type = f.connector->GetType();
    const int lanes = type == ct::kMono4 || type == ct::kMono4Double ? 4 : 1;
    // One range is taken over every lane in use, so the traces share a scale and can be compared
    // with each other.
    double lo = double(minimum[0]), hi = double(maximum[0]);
    for (int lane = 1; lane < lanes; ++lane) {
        lo = std::min(lo, double(minimum[lane]));
        hi = std::max(hi, double(maximum[lane]));
    }
    // Must run before plotting, because infinite or not-a-number limits would spoil each level
    // worked out from them.
    MakeFinitePlotRange(lo, hi);
    // Room for the value rows: 1.5 units for each lane, so 6 for four lanes, plus a gap of 0.5
    // below the plot.
    const float valueArea = ((lanes == 4 ? 6.0f : 1.5f) + 0.5f) * z;
    RectF content(0, 0, 14 * z, 8 * z + valueArea);
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, false, content, area, colour, 0xff000000);
    const float px0 = std::round(content.X), py0 = std::round(content.Y);
    // The edges are rounded rather than the width and height, so all four sides land on whole
    // pixels.
    const RectF plot(px0, py0, std::round(content.X + content.Width) - px0, std::round(content.Y + 8 * z) - py0);
    Gdiplus::SolidBrush plotGround{Color(0x50000000)};
    g->FillRectangle(&plotGround, plot);
    Gdiplus::Pen axis{Color(0x32ffffff), z / 8};
    // The vertical axis is on the side facing the anchor. The area is the placed box by now.
    const float side = f.anchor.X > area.X ? plot.GetRight() : plot.X;
    g->DrawLine(&axis, side, plot.Y, side, plot.GetBottom() - z / 8);
    g->DrawLine(&axis, plot.X, plot.GetBottom(), plot.GetRight(), plot.GetBottom());
    static PointF points[kSamples];
    for (int lane = 0; lane < lanes; ++lane) {
        for (int k = 0; k < kSamples; ++k) {
            // Starts just right of the axis line and divides the remaining width into 256 steps,
            // so the last sample ends one step before the right edge.
            const float x = plot.X + z / 8 + float(k) * (plot.Width - z / 8) / float(kSamples);
            const float level = PlotLevel(double(samples[lane][k]), lo, hi);
            // A quarter unit is kept free at top and bottom, so a trace at the limits of the range
            // does not run along the edge.
            points[k] = PointF(x, plot.Y + 0.25f * z + (plot.Height - 0.5f * z) * level);
        }
        Gdiplus::Pen trace{Color(kLaneColours[lane]), z / 8};
        g->DrawLines(&trace, points, kSamples);
    }
    const auto font = ReadoutFont(z);
    const float rowHeight = 1.5f * z - 0.5f;
    for (int lane = 0; lane < lanes; ++lane) {
        const float top = content.Y + content.Height - valueArea + 0.5f * z + float(lane) * rowHeight;
        CString mantissa, exponent;
        FormatStreamValue(double(samples[lane][kSamples - 1]), mantissa, exponent);
        // An exponent of zero is drawn fainter, which makes a value with a real power of ten stand
        // out.
        const bool zeroExponent = exponent.GetLength() >= 3 && exponent.Right(3) == "000";
        DrawTextIn(g, "e" + exponent, *font, RectF(content.X + content.Width - 4.5f * z, top, 4.5f * z, rowHeight),
                   zeroExponent ? 0x50ffff00 : 0xb4ffff00, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, false);
        // The mantissa is right-aligned and reaches 0.4 units into the exponent's column, which
        // brings the two parts close enough to read as one number.
        DrawTextIn(g, mantissa, *font, RectF(content.X, top, content.Width - 4.5f * z + 0.4f * z, rowHeight), kLaneColours[lane],
                   Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentCenter, false);
    }
    return {colour, area, true};
}

ReadoutResult DrawBooleanStreamReadout(const ReadoutFrame& f) {
    static float samples[4][kSamples];
    // The limits are passed as null since no plot is drawn; just the last sample of the first lane
    // is read.
    if (!f.connector->GetProbeSamples(samples, nullptr, nullptr)) return DrawNotProcessed(f, 11);
    RectF content(0, 0, 11 * f.z, 2 * f.z);
    RectF area = f.area;
    const ARGB colour = ReadoutColour(*f.connector, f.alpha);
    DrawReadoutBox(f, false, content, area, colour, 0xff000000);
    // Anything other than zero reads as true, including a value that is not a number.
    const bool on = samples[0][kSamples - 1] != 0.0f || std::isnan(samples[0][kSamples - 1]);
    DrawTextIn(f.g, on ? "True" : "False", *ReadoutFont(f.z), content, 0xffffffff, Gdiplus::StringAlignmentCenter,
               Gdiplus::StringAlignmentCenter, false);
    return {colour, area, true};
}

// The box for the connector's kind and the arrow from it to the anchor.
void DrawValueReadout(const ReadoutFrame& f, bool linkReadout) {
    ReadoutResult result;
    switch (ReadoutKindForType(f.connector->GetType())) {
        case ReadoutKind::kText: result = DrawTextReadout(f, false); break;
        case ReadoutKind::kTrigger: result = DrawTextReadout(f, true); break;
        case ReadoutKind::kColour: result = DrawColourReadout(f); break;
        case ReadoutKind::kBitmap: result = DrawBitmapReadout(f); break;
        case ReadoutKind::kStream: result = DrawStreamReadout<float>(f); break;
        case ReadoutKind::kDoubleStream: result = DrawStreamReadout<double>(f); break;
        case ReadoutKind::kBooleanStream: result = DrawBooleanStreamReadout(f); break;
        case ReadoutKind::kNone: return;
    }
    if (!result.drawn) return;
    const float z = f.z;
    const RectF& b = result.box;
    const PointF a = f.anchor;
    Gdiplus::Pen pen{Color(result.arrow), 0.2f * z};
    Gdiplus::AdjustableArrowCap cap(3, 3, TRUE);
    pen.SetCustomEndCap(&cap);
    // Compared with the placed box, not with the offered area, so the arrow leaves from the edge
    // facing the anchor.
    const bool anchorRight = a.X > b.X;
    const float y1 = b.Y + b.Height / 2;
    const float x0 = anchorRight ? b.GetRight() : b.X;
    if (!linkReadout) {
        // Ends 1.25 units beside the connector's centre, so the arrow head points at the connector
        // without covering it.
        f.g->DrawLine(&pen, x0, y1, anchorRight ? a.X - 1.25f * z : a.X + 1.25f * z, a.Y);
        return;
    }
    // The curve leaves the box sideways for 2 units and then bends towards the link, stopping at
    // 80 percent of the remaining way. With z = 10, a box edge at 100 and the anchor at x = 150,
    // p1 is at 120 and the end at 144.
    const PointF p1(anchorRight ? x0 + 2 * z : x0 - 2 * z, y1);
    const PointF end(p1.X + 0.8f * (a.X - p1.X), p1.Y + 0.8f * (a.Y - p1.Y));
    f.g->DrawBezier(&pen, PointF(x0, y1), p1, p1, end);
}

}  // namespace

ReadoutKind ReadoutKindForType(ConnectorTypeId type) {
    switch (type) {
        case ct::kTrigger: return ReadoutKind::kTrigger;
        case ct::kColour: return ReadoutKind::kColour;
        case ct::kBitmap: return ReadoutKind::kBitmap;
        case ct::kMono:
        case ct::kMono4: return ReadoutKind::kStream;
        case ct::kMonoDouble:
        case ct::kMono4Double: return ReadoutKind::kDoubleStream;
        case ct::kMonoBoolean: return ReadoutKind::kBooleanStream;
        // Types without a case of their own show text if they carry the trait; the rest have no
        // readout, and DrawValueReadout then draws nothing.
        default: return ConnectorTypeHasTrait(type, kTextTrait) ? ReadoutKind::kText : ReadoutKind::kNone;
    }
}

float ReadoutFadeAlpha(float phase) {
    // Zero up to and including the delay, then a straight rise to 1 over kReadoutFade. The negated
    // test also turns a phase that is not a number into 0.
    if (!(phase > kReadoutDelay)) return 0;
    return std::min((phase - kReadoutDelay) / kReadoutFade, 1.0f);
}

ARGB ReadoutRingColour(float phase) {
    // A triangle wave with a period of 2: grey is 225 at phase 0, 125 at 0.5 and 25 at 1, then
    // climbs back. Multiplying by 0x010101 copies the byte into red, green and blue, so 125 gives
    // 0x967d7d7d with the fixed alpha.
    const float q = std::fmod(phase, 2.0f);
    const ARGB grey = ARGB(25 + int(std::trunc(200 * std::fabs(1 - q)))) & 0xff;
    return 0x96000000u | (grey * 0x010101u);
}

void FormatStreamValue(double value, CString& mantissa, CString& exponent) {
    const double size = std::fabs(value);
    // Values in this range are printed plainly: 123.456 becomes 123.45600 with +000. Others take
    // scientific form, so 12345 becomes 1.23450 with +004. Zero also goes that way and comes out
    // as 0.00000 with +000.
    if (size >= 0.01 && size < 10000) {
        mantissa.Format("%.05f", value);
        exponent = "+000";
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.05e", value);
    const char* e = std::strchr(text, 'e');
    if (!e) {
        // inf and nan carry no exponent.
        mantissa = text;
        exponent = "+000";
        return;
    }
    mantissa = CString(text, int(e - text));
    const char sign = e[1] == '-' ? '-' : '+';
    // Reads the exponent as a number and prints it again with three digits, because C libraries
    // differ in how many they write and the column needs a fixed form.
    const int digits = std::abs(std::atoi(e + 1));
    exponent.Format("%c%03d", sign, digits);
}

void MakeFinitePlotRange(double& lo, double& hi) {
    // A lower limit of plus infinity becomes 1e30, while minus infinity and not a number become
    // -1e30. The upper limit mirrors this, with not a number going to 1e30.
    if (!std::isfinite(lo) || std::fabs(lo) > kPlotLimit) lo = lo > 0 ? kPlotLimit : -kPlotLimit;
    if (!std::isfinite(hi) || std::fabs(hi) > kPlotLimit) hi = hi < 0 ? -kPlotLimit : kPlotLimit;
    // Limits in the wrong order collapse to their middle, so 5 and 3 both become 4, and PlotLevel
    // then draws a flat line at half height.
    if (lo > hi) lo = hi = lo / 2 + hi / 2;
}

void MakeColourReadoutRows(ARGB colour, ColourReadoutRow rows[4]) {
    static const char* const kChannels[] = {"A", "R", "G", "B"};
    for (int row = 0; row < 4; ++row) {
        // The shift runs 24, 16, 8, 0, which takes alpha first and blue last. For 0xff804020 the
        // red row reads R:, 128 and (0x80).
        const int byte = int((colour >> (24 - 8 * row)) & 0xff);
        rows[row].label.Format("%s:", kChannels[row]);
        rows[row].decimal.Format("%d", byte);
        rows[row].hex.Format("(0x%02X)", byte);
    }
}

float PlotLevel(double sample, double lo, double hi) {
    // A constant signal has no range to divide by and is drawn in the middle.
    if (!(hi > lo)) return 0.5f;
    if (std::isnan(sample)) sample = lo;
    // Subtracted from 1 because window coordinates grow downwards: with limits -1 and 1, a sample
    // of 0.5 gives 0.25, a quarter of the way down. The clamp holds infinite samples at the edges.
    return float(1 - (std::clamp(sample, lo, hi) - lo) / (hi - lo));
}

SizeF FitReadoutPicture(int width, int height, float z) {
    if (width <= 0 || height <= 0) return SizeF();
    const float w = float(width), h = float(height);
    // Fits the picture into 15 by 7 units, limited by height or by width depending on its
    // proportions. At z = 8 a 300 by 100 bitmap is limited by width and scaled by 0.4 to 120 by
    // 40.
    float scale = 15.0f / 7.0f > w / h ? 7 * z / h : 15 * z / w;
    // One bitmap pixel covers at most an eighth of a unit, so at z = 8 a 16 by 16 icon stays 16 by
    // 16 instead of being blown up.
    scale = std::min(scale, z / 8);
    return SizeF(w * scale, h * scale);
}

// --- The hovered connector

void ValueReadouts::UpdateConnectorHover(POINT point) {
    // Returns without touching the current hover, so it stays as it was while the key is held or a
    // recording has the pointer.
    if (GetKeyState(VK_LMENU) < 0 || m_window.GetRecording().GetHoveredPosition() >= 0) return;
    const CSchematicModifier& modifier = m_window.GetModifier();
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    const float zoom = modifier.GetZoom();
    InstHandle hit(nullptr);
    int number = -1;
    // A selected panel in panel edit mode takes the pointer for its items.
    if (modifier.HitTestComponent(p, hit) && !hit.HitResizeCorner(p, zoom) && !(modifier.IsSelected(hit) && !hit.IsPanelEditModeOff()))
        number = hit.HitTestConnector(p, zoom);
    const CConnectorBase* connector = number >= 0 ? hit.ConnectorAt(number) : nullptr;
    // Moves within the same connector stop here; otherwise each one would set the phase back to 0
    // and the readout would not get past its delay.
    if (connector == GetHoveredConnector()) return;
    const Rect old = m_connectorMark;
    // These members must be set before the mark is worked out, because
    // GetConnectorReadoutRepaintRect reads the connector and the hover flag.
    m_connector = connector;
    m_connectorOwner = connector ? hit.Get() : nullptr;
    m_connectorHover = connector != nullptr;
    m_connectorPhase = 0;
    m_connectorUsable = false;
    m_connectorMark = Rect();
    if (connector) {
        const auto state = m_window.GetInteractionState();
        // When idle, outputs and linked inputs count as usable; while a link is dragged, inputs
        // do. In any other state the connector gets no ring. This affects the ring alone, not the
        // readout.
        m_connectorUsable = state == CSchematicWnd::kIdle ? hit.IsOutputNumber(number) || hit.ConnectorHasLinks(number)
                                                          : state == CSchematicWnd::kLinkDrag && hit.IsInputNumber(number);
        RectF mark = modifier.SchematicToWindow(hit.GetConnectorRect(number, zoom));
        mark.Inflate(zoom, zoom);
        // The value readout beside it is repainted with the mark.
        const Rect readout = GetConnectorReadoutRepaintRect();
        const RectF readoutArea(float(readout.X), float(readout.Y), float(readout.Width), float(readout.Height));
        m_connectorMark = CoveringRect(mark, readout.Width > 0 && readout.Height > 0 ? readoutArea : mark);
    }
    // The old and new marks are joined into one redraw, so the old ring and box vanish in the same
    // step in which the new ones appear.
    if (old.Width > 0 && m_connectorMark.Width > 0) {
        const INT x0 = std::min(old.X, m_connectorMark.X), y0 = std::min(old.Y, m_connectorMark.Y);
        m_window.RedrawRect(Rect(x0, y0, std::max(old.GetRight(), m_connectorMark.GetRight()) - x0,
                                 std::max(old.GetBottom(), m_connectorMark.GetBottom()) - y0));
    } else {
        m_window.RedrawRect(old.Width > 0 ? old : m_connectorMark);
    }
}

bool ValueReadouts::HoveredConnectorIsLive() const {
    // The owner is looked up in the shown module before its connectors are listed. The hovered
    // connector is compared by address and not dereferenced here, since it may be gone already.
    if (!m_connector || !m_window.IsInShownModule(m_connectorOwner)) return false;
    const InstHandle owner(m_connectorOwner);
    for (int n = 0; n < owner.GetConnectorCount(); ++n)
        if (owner.ConnectorAt(n) == m_connector) return true;
    return false;
}

// --- The hovered link

Rect ValueReadouts::GetHoveredLinkRect() const {
    if (m_link.IsNull()) return Rect();
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    // Depends on the link and on the nearest point and normal, so take it before changing them if
    // the old drawing has to be repainted.
    return Covering(Grown(United(modifier.SchematicToWindow(m_link.GetBounds(z)), GetLinkReadoutArea()), z));
}

void ValueReadouts::ClearLinkHover() {
    if (m_link.IsNull() && !m_linkHover) return;
    // Taken before the link is cleared, since a null link gives an empty rectangle and the old
    // marks would stay on screen.
    const Rect old = GetHoveredLinkRect();
    m_link = LinkHandle();
    m_linkHover = false;
    m_window.RedrawRect(old);
}

void ValueReadouts::UpdateLinkHover(POINT point) {
    // A hovered connector takes precedence over the link beneath it. To respect that for the same
    // pointer position, UpdateConnectorHover has to run first.
    if (!IsSchematicEditable() || m_window.GetInteractionState() != CSchematicWnd::kIdle || IsDown(VK_LMENU) ||
        m_window.GetRecording().GetHoveredPosition() >= 0 || m_connectorHover)
        return;
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    // A selected component and its resize corners claim the pointer, so no link under them is
    // looked up and the present hover is left alone.
    for (const InstHandle& selected : modifier.GetSelection()) {
        const RectF body = selected.GetBodyRectScaled(z);
        if (body.Contains(p) || selected.HitResizeCorner(p, z)) return;
    }
    const LinkHandle found = m_window.GetLinks().LinkAt(point);
    if (found.IsNull()) {
        ClearLinkHover();
        return;
    }
    // A one-time request: the flag is reset, so later moves over a link do not rebuild the buffer
    // again.
    if (m_rebuildOnLinkHover) {
        m_window.RebuildBackBuffer();
        m_rebuildOnLinkHover = false;
    }
    if (!(found == m_link)) {
        // Repaints the old link's area while its nearest point and normal are still the stored
        // ones.
        ClearLinkHover();
        m_link = found;
    }
    // The link menu clears only the flag; the link under the pointer is hovered again.
    m_linkHover = true;
    PointF nearest, normal;
    found.FindNearestPoint(p, z, nearest, normal);
    // Repaints when the marker would really move; pointer moves that map to the same spot on the
    // link cost nothing.
    if (nearest.X != m_nearest.X || nearest.Y != m_nearest.Y || normal.X != m_normal.X || normal.Y != m_normal.Y) {
        m_nearest = nearest;
        m_normal = normal;
        m_window.RedrawRect(GetHoveredLinkRect());
    }
}

void ValueReadouts::EndHovers(bool forgetLink) {
    if (forgetLink) m_link = LinkHandle();
    // Nothing is repainted here and the connector pointer is kept. The overlays test the flags
    // first, so they draw nothing at the next repaint.
    m_linkHover = m_connectorHover = false;
}

void ValueReadouts::Reset() {
    EndHovers(true);
    m_linkPhase = m_connectorPhase = 0;
}

void ValueReadouts::Animate() {
    const auto advance = [](float& phase) {
        phase += kPhaseStep;
        // Falls back by half the limit instead of to zero, as the phase also drives the fade. Half
        // the limit must stay above kReadoutDelay plus kReadoutFade, or the readout would blink
        // out at each wrap.
        if (phase > kPhaseLimit) phase -= kPhaseLimit / 2;
    };
    Rect area = m_linkHover ? GetHoveredLinkRect() : Rect();
    if (m_connectorHover) {
        const Rect readout = GetConnectorReadoutRepaintRect();
        if (area.Width <= 0 || area.Height <= 0) area = readout;
        else if (readout.Width > 0 && readout.Height > 0) {
            const INT x0 = std::min(area.X, readout.X), y0 = std::min(area.Y, readout.Y);
            area = Rect(x0, y0, std::max(area.GetRight(), readout.GetRight()) - x0, std::max(area.GetBottom(), readout.GetBottom()) - y0);
        }
    }
    if (m_linkHover) advance(m_linkPhase);
    if (m_connectorHover) advance(m_connectorPhase);
    // With nothing hovered the area is empty, and the timer step causes no drawing.
    if (area.Width > 0 && area.Height > 0) m_window.RedrawRect(area);
}

// --- The overlays

RectF ValueReadouts::GetConnectorReadoutArea() const {
    if (!m_connectorHover || !m_connector) return RectF();
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    const PointF position = m_connector->GetPosition();
    // Keeps 4 units clear of the connector: the area runs from 4 to 24 units right of an output
    // and from 24 to 4 units left of an input, centred vertically on it.
    const PointF origin(position.X + (m_connector->IsOutput() ? 4.0f : -24.0f), position.Y - 6);
    return modifier.SchematicToWindow(RectF(origin.X * z, origin.Y * z, 20 * z, 12 * z));
}

RectF ValueReadouts::GetLinkReadoutArea() const {
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    // Goes to the side the normal points to. A normal of (1, 0) puts the area 4 to 24 units to the
    // right and (-1, 0) the same distance to the left. The nearest point is already scaled by the
    // zoom, so only the offset is multiplied.
    PointF offset(m_normal.X < 0 ? -22.0f : 2.0f, -6);
    offset.X += 2 * m_normal.X;
    offset.Y += 2 * m_normal.Y;
    return modifier.SchematicToWindow(RectF(m_nearest.X + offset.X * z, m_nearest.Y + offset.Y * z, 20 * z, 12 * z));
}

RectF ValueReadouts::GetHoveredConnectorRect() const {
    if (!m_connectorHover || !m_connector) return RectF();
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    const RectF r = m_connector->GetRect();
    return modifier.SchematicToWindow(RectF(r.X * z, r.Y * z, r.Width * z, r.Height * z));
}

Rect ValueReadouts::GetConnectorReadoutRepaintRect() const {
    if (!m_connectorHover || !m_connector) return Rect();
    // The union also spans the gap between connector and box, so the arrow is repainted with them.
    const RectF united = UnitedFilled(GetHoveredConnectorRect(), GetConnectorReadoutArea());
    if (!(united.Width > 0) || !(united.Height > 0)) return Rect();
    const RectF grown = Grown(united, m_window.GetModifier().GetZoom());
    return Rect(int(grown.X), int(grown.Y), int(grown.Width), int(grown.Height));
}

void ValueReadouts::DrawConnectorHoverOverlay(Graphics* g) {
    if (!g || !m_connectorHover || !IsSchematicEditable()) return;
    // Checked before anything reads from the connector, as the pointer is kept between events
    // while the schematic can change.
    if (!HoveredConnectorIsLive()) {
        // Its component or the connector itself went while it was hovered.
        m_connectorHover = false;
        m_connector = nullptr;
        m_connectorOwner = nullptr;
        return;
    }
    const RectF r = GetHoveredConnectorRect();
    if (!(r.Width > kFloatEpsilon) || !(r.Height > kFloatEpsilon)) return;
    const float z = m_window.GetModifier().GetZoom();
    auto quality = CRenderQualityScope::BeginSmooth(g, false);
    if (m_connectorUsable) {
        const float w = z / 4;
        Gdiplus::Pen ring{Color(ReadoutRingColour(m_connectorPhase)), w};
        g->DrawEllipse(&ring, Grown(r, w));
    }
    // The ring can also appear while a link is dragged, but the value box is limited to the idle
    // state and waits for the delay.
    if (m_window.GetInteractionState() == CSchematicWnd::kIdle && m_connectorPhase > kReadoutDelay) {
        const ReadoutFrame frame{g, const_cast<CConnectorBase*>(m_connector), PointF(r.X + r.Width / 2, r.Y + r.Height / 2),
                                 GetConnectorReadoutArea(), z, ReadoutFadeAlpha(m_connectorPhase)};
        DrawValueReadout(frame, false);
    }
}

void ValueReadouts::DrawLinkHoverOverlay(Graphics* g) {
    if (!g || !m_linkHover || m_link.IsNull() || !IsSchematicEditable()) return;
    CLink* link = m_link.Get();
    CConnectorOut* source = link ? link->GetSource() : nullptr;
    if (!source) return;
    const CSchematicModifier& modifier = m_window.GetModifier();
    const float z = modifier.GetZoom();
    const float q = std::fmod(m_linkPhase, 2.0f);
    // Rises from 0 at phase 0 to 1 at phase 1 and falls back to 0 at phase 2.
    const float pulse = 1 - std::fabs(1 - q);
    auto quality = CRenderQualityScope::BeginSmooth(g, false);
    const PointF scroll = modifier.GetScrollOffset();
    // The link draws itself in schematic coordinates, so the scroll offset is applied around this
    // one call. It is undone at once because the marks below are converted with SchematicToWindow
    // and would otherwise be shifted twice.
    g->TranslateTransform(-scroll.X, -scroll.Y);
    link->Draw(g, z, false, nullptr, pulse);
    g->TranslateTransform(scroll.X, scroll.Y);
    const ARGB colour = source->GetDrawColor(pulse);
    const ARGB contrast = ColorLuminance(colour) > 0.5f ? 0xff606060 : 0xffffffff;
    const bool shift = IsDown(VK_SHIFT), ctrl = IsDown(VK_CONTROL);
    // Shift alone shows the straight line from source to target that bypasses the bend points, and
    // nothing else. A link without bends, or Shift held together with Ctrl, gets the normal marks
    // and readout.
    if (shift && !ctrl && m_link.HasBendPoints()) {
        Gdiplus::Pen dashed{Color((colour & 0x00ffffff) | 0x40000000), z / 4};
        dashed.SetDashStyle(Gdiplus::DashStyleDash);
        const PointF from = source->GetPosition(), to = m_link.GetTargetPosition();
        g->DrawLine(&dashed, modifier.SchematicToWindow(PointF(from.X * z, from.Y * z)), modifier.SchematicToWindow(PointF(to.X * z, to.Y * z)));
        return;
    }
    const PointF point = modifier.SchematicToWindow(m_nearest);
    // Ctrl alone puts a crossed disc on the point of the link nearest the pointer, in place of the
    // bend marks and the readout.
    if (ctrl && !shift) {
        const float half = 0.625f * z;
        const RectF mark(point.X - half, point.Y - half, 2 * half + 1, 2 * half + 1);
        Gdiplus::SolidBrush fill{Color(colour)};
        g->FillEllipse(&fill, mark);
        g->FillEllipse(&fill, mark);
        Gdiplus::Pen outline{Color(colour), 0.375f * z};
        g->DrawEllipse(&outline, mark);
        Gdiplus::Pen cross{Color(contrast), 0.2f * z};
        const float inset = 0.375f * z;
        g->DrawLine(&cross, mark.X + inset, mark.Y + inset, mark.GetRight() - inset, mark.GetBottom() - inset);
        g->DrawLine(&cross, mark.GetRight() - inset, mark.Y + inset, mark.X + inset, mark.GetBottom() - inset);
        return;
    }
    Gdiplus::SolidBrush bendFill{Color(contrast)};
    const float side = 0.375f * z;
    for (const PointF& bend : m_link.GetBendPoints(z)) {
        // The bend points come already scaled by the zoom, so they need only the conversion to the
        // window.
        const PointF b = modifier.SchematicToWindow(bend);
        g->FillRectangle(&bendFill, RectF(b.X - side / 2, b.Y - side / 2, side, side));
    }
    if (m_linkPhase > kReadoutDelay) {
        // A link has no value of its own here: the readout shows its source connector, with the
        // nearest point on the link as the arrow's target.
        const ReadoutFrame frame{g, source, point, GetLinkReadoutArea(), z, ReadoutFadeAlpha(m_linkPhase)};
        DrawValueReadout(frame, true);
    }
}
