/*
 * Fills a CPrimitiveSymbol with one of several fixed layouts. Each template sets the body
 * rectangle, then its connectors by row number, then the shapes and text laid over the body, all
 * placed by literal coordinates in the symbol's own units. Fills are added before the text or
 * glyph that lies on them, so the order of the Add calls matters. InitStdPrimitiveSymbol is the
 * one template here that asks for the editing environment before it adds graphics; the others make
 * their calls regardless.
 */
#include "catalogue/SymbolTemplates.h"

#include <memory>
#include <string_view>

#include "catalogue/CGOArc.h"
#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/ColourGeometry.h"
#include "core/ProcessGlobals.h"
#include "platform/gdiplus/GdiplusEnums.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;

namespace {

constexpr int kStringType = 1;
constexpr ARGB kWhite = 0xffffffff;
constexpr int kCentre = 1;

bool BuildsGraphics() { return IsEditingEnvironment(); }

// The pill colour of a source or sink by its connector type.
ARGB SourceSinkColour(int type) {
    // Types in one case share a colour. A type not listed gets opaque black, on which the white
    // caption still shows.
    switch (type) {
    case 1: case 2: case 3: case 9: return 0xff006000;
    case 5: return StdPrimitiveBodyColour;
    case 7: case 8: case 13: case 16: return 0xff606000;
    case 4: return 0xff600000;
    case 6: return 0xff404080;
    case 20: case 21: return 0xff404040;
    default: return 0xff000000;
    }
}

// Compares length and bytes, so the match is whole and case-sensitive: "<" does not match "<=",
// and the order of the tests in AddOperatorGlyph is free.
bool Is(const CString& text, std::string_view literal) {
    return std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())) == literal;
}

// L(x, y, dx, dy) of the operator glyphs, in one colour and pen.
struct GlyphLine {
    // A start point and a signed offset: {1.6, 2.4, 0.8, -0.8} runs from (1.6, 2.4) to (2.4, 1.6).
    float x, y, dx, dy;
};

// The RectF only carries start and offset here, so its width and height may be zero or negative
// and must not be normalised.
void AddLines(CPrimitiveSymbol& symbol, std::initializer_list<GlyphLine> lines, ARGB colour, float pen) {
    for (const GlyphLine& l : lines) symbol.AddLine(RectF(l.x, l.y, l.dx, l.dy), colour, pen);
}

// The glyphs are laid out around (2, 2), the middle of the disc that InitOperatorSymbol puts at
// (1, 1, 2, 2). The disc colour is needed too, because Xor and Hypot use it inside the glyph.
void AddOperatorGlyph(CPrimitiveSymbol& symbol, ARGB disc, ARGB glyph, const CString& name) {
    if (Is(name, "Add")) {
        AddLines(symbol, {{1.6f, 2, 0.8f, 0}, {2, 1.6f, 0, 0.8f}}, glyph, 0.2f);
    } else if (Is(name, "Sub")) {
        AddLines(symbol, {{1.6f, 2, 0.8f, 0}}, glyph, 0.2f);
    } else if (Is(name, "Div")) {
        AddLines(symbol, {{1.6f, 2.4f, 0.8f, -0.8f}}, glyph, 0.2f);
    } else if (Is(name, "Mult")) {
        AddLines(symbol, {{1.6f, 1.6f, 0.8f, 0.8f}, {1.6f, 2.4f, 0.8f, -0.8f}}, glyph, 0.2f);
    } else if (Is(name, "Mod")) {
        AddLines(symbol, {{1.6f, 2.4f, 0.8f, -0.8f}}, glyph, 0.2f);
        // One dot on each side of the slash makes a percent sign.
        symbol.AddFilledEllipse(RectF(1.5f, 1.5f, 0.3f, 0.3f), glyph);
        symbol.AddFilledEllipse(RectF(2.2f, 2.2f, 0.3f, 0.3f), glyph);
    } else if (Is(name, "Pow")) {
        // Both strokes end at (2, 1.6), which gives a caret.
        AddLines(symbol, {{1.6f, 2.4f, 0.4f, -0.8f}, {2.4f, 2.4f, -0.4f, -0.8f}}, glyph, 0.2f);
    } else if (Is(name, "<")) {
        AddLines(symbol, {{1.8f, 2, 0.4f, -0.3f}, {1.8f, 2, 0.4f, 0.3f}}, glyph, 0.1f);
    } else if (Is(name, "<<")) {
        AddLines(symbol, {{1.6f, 2, 0.4f, -0.3f}, {2, 2, 0.4f, -0.3f}, {1.6f, 2, 0.4f, 0.3f}, {2, 2, 0.4f, 0.3f}},
                 glyph, 0.1f);
    } else if (Is(name, "<=")) {
        // The third stroke runs from (1.75, 2.25) to (2.15, 2.55), parallel to the lower arm of
        // the sign, and stands for the "or equal" bar.
        AddLines(symbol, {{1.8f, 2, 0.4f, -0.3f}, {1.8f, 2, 0.4f, 0.3f}, {1.75f, 2.25f, 0.4f, 0.3f}}, glyph, 0.1f);
    } else if (Is(name, ">")) {
        AddLines(symbol, {{1.8f, 1.7f, 0.4f, 0.3f}, {1.8f, 2.3f, 0.4f, -0.3f}}, glyph, 0.1f);
    } else if (Is(name, ">>")) {
        AddLines(symbol,
                 {{1.6f, 1.7f, 0.4f, 0.3f}, {2, 1.7f, 0.4f, 0.3f}, {1.6f, 2.3f, 0.4f, -0.3f}, {2, 2.3f, 0.4f, -0.3f}},
                 glyph, 0.1f);
    } else if (Is(name, ">=")) {
        AddLines(symbol, {{1.8f, 1.7f, 0.4f, 0.3f}, {1.8f, 2.3f, 0.4f, -0.3f}, {1.85f, 2.55f, 0.4f, -0.3f}}, glyph,
                 0.1f);
    } else if (Is(name, "Or")) {
        AddLines(symbol, {{1.8f, 1.6f, 0, 0.8f}, {2.2f, 1.6f, 0, 0.8f}}, glyph, 0.2f);
    } else if (Is(name, "Xor")) {
        // The second ellipse must follow the first: painted in the disc colour, it leaves a ring
        // (1.2 - 0.8) / 2 = 0.2 thick, and the cross then spans the 0.8 inside it.
        symbol.AddFilledEllipse(RectF(1.4f, 1.4f, 1.2f, 1.2f), glyph);
        symbol.AddFilledEllipse(RectF(1.6f, 1.6f, 0.8f, 0.8f), disc);
        AddLines(symbol, {{1.6f, 2, 0.8f, 0}, {2, 1.6f, 0, 0.8f}}, glyph, 0.2f);
    } else if (Is(name, "BitOr")) {
        AddLines(symbol, {{2, 1.6f, 0, 0.8f}}, glyph, 0.2f);
    } else if (Is(name, "Atan2")) {
        symbol.AddGraphicsObject(std::make_unique<CGOArc>(RectF(1.485f, 1.55f, 0.7f, 0.9f), glyph, 0.2f, 50.0f, 260.0f,
                                                          Gdiplus::DashStyleSolid),
                                 NoShadow);
        AddLines(symbol, {{2.1f, 1.7f, 0.45f, 0.6f}, {2.1f, 2.3f, 0.45f, -0.6f}}, glyph, 0.2f);
    } else if (Is(name, "Hypot")) {
        // The two legs are thin and blended towards the disc, so the full-colour, thicker
        // hypotenuse stands out.
        const ARGB legs = InterpolateColor(glyph, disc, 0.4f);
        AddLines(symbol, {{1.55f, 2.3f, 0.8f, 0}, {2.35f, 2.3f, 0, -0.75f}}, legs, 0.1f);
        AddLines(symbol, {{1.5f, 2.25f, 0.8f, -0.7f}}, glyph, 0.2f);
    } else {
        // A name without a glyph of its own is written out over the disc.
        symbol.AddText(RectF(1.1f, 1.1f, 2, 2), name, 1.375f, glyph, kCentre);
    }
}

}  // namespace

void InitStdPrimitiveSymbol(CPrimitiveSymbol& symbol, const SymbolCaption& caption, bool titleFlag) {
    symbol.SetCaption(caption.Text());
    symbol.SetBodyRect(-1, 0, 0, 2);
    // Caption and body are already set, so they are the same in every mode; only the graphics
    // objects depend on the environment.
    if (!BuildsGraphics()) return;
    symbol.AddGraphicsObject(std::make_unique<CGOStdPrimitiveBackground>(RectF(0, 0, 9, 11)), Background);
    symbol.AddGraphicsObject(std::make_unique<CGOStdPrimitiveTitle>(RectF(0, 0, 9, 0), caption.Text(), titleFlag),
                             NoShadow | Title);
}

void InitEditAreaSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, ARGB colour, const CString& caption,
                        float width) {
    symbol.SetBodyRect(-1, -1, width, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
    // With width 12 the body spans x = -1 to 11, this frame 0 to 10 and the white field 1 to 9.
    symbol.AddFilledRect(RectF(0, -0.4f, width - 2, 2.8f), colour);
    symbol.AddFilledRect(RectF(1, 0, width - 4, 2), kWhite);
    // The same rectangle as the white field, so the edit box covers exactly that; change the two
    // together.
    symbol.SetArea(RectF(1, 0, width - 4, 2), "editArea");
}

void InitSourceSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 8, 2);
    symbol.SetCaption(caption);
    symbol.AddOutput(1, type, "", "");
    // Without an input the pill starts at the body's left edge and ends at 6, one unit short of
    // the right edge at 7, where the output sits. The sink is the mirror image, from 0 to 7.
    symbol.AddFilledRect(RectF(-1, 0, 7, 2), SourceSinkColour(type));
    symbol.AddText(RectF(0.5f, 0.1f, 4.5f, 2), caption, 1.65f, kWhite, kCentre);
}

void InitSinkSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 8, 2);
    symbol.SetCaption(caption);
    symbol.AddInput(1, type, "", "");
    symbol.AddFilledRect(RectF(0, 0, 7, 2), SourceSinkColour(type));
    symbol.AddText(RectF(1.5f, 0.1f, 5, 2), caption, 1.65f, kWhite, kCentre);
}

void InitConverterSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption,
                         float width) {
    symbol.SetBodyRect(-1, 0, width, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(2, inputType, "", "");
    symbol.AddOutput(2, outputType, "", "");
    // The text follows the width, but the edge strokes lie at x = 1.7 to 3.3 whatever the width,
    // so they are centred only in a bar of 5, that is, at width 7.
    symbol.AddFilledRect(RectF(0, 1, width - 2, 1.6f), 0xff808080);
    // The edge converters show the edge; the match is case-sensitive.
    if (Is(caption, "B2T"))
        AddLines(symbol, {{1.7f, 2, 0.8f, 0}, {2.5f, 2, 0, -0.6f}, {2.5f, 1.4f, 0.8f, 0}}, kWhite, 0.2f);
    else if (Is(caption, "B2F"))
        AddLines(symbol, {{1.7f, 1.4f, 0.8f, 0}, {2.5f, 1.4f, 0, 0.6f}, {2.5f, 2, 0.8f, 0}}, kWhite, 0.2f);
    else
        symbol.AddText(RectF(0, 1.1f, width - 2, 1.6f), caption, 1.1f, kWhite, kCentre);
}

void InitLabelBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption) {
    // The body is 4 high although the bar ends at y = 1.6, which leaves room for the label output
    // in row 3.
    symbol.SetBodyRect(-1, 0, 6, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
    symbol.AddOutput(3, kStringType, "", "");
    symbol.AddFilledRect(RectF(0, 0.4f, 4, 1.2f), StdPrimitiveBodyColour);
    symbol.AddText(RectF(0.125f, 0.55f, 4, 1.2f), caption, 1.1f, kWhite, kCentre);
}

void InitOperatorSymbol(CPrimitiveSymbol& symbol, int firstInputType, int secondInputType, int outputType, ARGB disc,
                        ARGB glyph, const CString& name) {
    symbol.SetBodyRect(-1, 0, 6, 4);
    // Rows 1 and 3 place the inputs on either side of the output's row 2.
    symbol.AddInput(1, firstInputType, "", "");
    symbol.AddInput(3, secondInputType, "", "");
    symbol.AddOutput(2, outputType, "", "");
    symbol.AddFilledEllipse(RectF(1, 1, 2, 2), disc);
    AddOperatorGlyph(symbol, disc, glyph, name);
}

void InitPlainBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 6, 2);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
    // The caption is stored in the symbol but not drawn on the bar.
    symbol.AddFilledRoundRect(RectF(0, 0.4f, 4, 1.2f), StdPrimitiveBodyColour);
}
