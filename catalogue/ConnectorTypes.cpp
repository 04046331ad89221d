/*
 * Builds the connector type records from a static table of rows and draws their glyphs. Each row
 * becomes a CConnectorType whose glyph is a base shape followed by detail strokes, and every glyph
 * entry is paired with a graphics object that paints it. Entries are painted in the order they
 * were added, so the order in the rows and in AddBaseShape decides what lies on top. The table is
 * built on the first lookup and is constant afterwards.
 */
#include "catalogue/ConnectorTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "catalogue/CGOArc.h"
#include "catalogue/CGOEllipse.h"
#include "catalogue/CGOEllipseFilled.h"
#include "catalogue/CGOLine.h"
#include "catalogue/CGOPath.h"
#include "catalogue/CGOPathFilled.h"
#include "catalogue/CGORectFilled.h"
#include "platform/gdiplus/GraphicsPath.h"

using Gdiplus::ARGB;
using Gdiplus::RectF;

namespace {

// The body behind the details: nothing, one disc, four small discs in a square, or the D-shape.
enum class BaseShape { None, Disc, Quad, DShape };

// The memory kinds draw their details in fixed colours, with shadows and a heavier pen.
enum class DetailStyle { Plain, Memory };

// L: line on (x, y, w, h); A: arc in (x, y, w, h) from start s sweeping t; E: filled ellipse; R: filled rectangle.
struct Detail {
    // One of the letters above; DetailEntry treats any other letter as a filled rectangle.
    char kind;
    float x, y, w, h;
    // Only arcs read these two angles, in degrees.
    float s = 0, t = 0;
};

// With base None the outline and fill are unused. In the Memory style, lines, ellipses and
// rectangles ignore detailColour, which is why the memory rows can leave it 0; an arc would still
// use it.
struct TypeRow {
    ConnectorTypeId id;
    const char* name;
    ARGB colour;
    BaseShape base;
    ARGB outline;
    ARGB fill;
    ARGB detailColour;
    DetailStyle style;
    // An initializer_list only refers to its elements. They last here because the rows are
    // initialised at namespace scope; a row stored from inside a function could outlive its
    // details.
    std::initializer_list<Detail> details;
};

// Colours are 0xAARRGGBB, so a leading ff is opaque, 80 about half transparent and 00 invisible.
constexpr ARGB kWhite = 0xffffffff;
constexpr ARGB kStreamGrey = 0xff747474;

// The glyph details shared by several rows.
#define STRING_ARCS {'A', -0.2f, -0.4f, 0.4f, 0.4f, 90, 240}, {'A', -0.2f, 0, 0.4f, 0.4f, -90, 240}
// For lines, w and h are offsets from the start point, and y grows downwards. The stem runs from
// (-0.1, -0.5) to (-0.1, 0.5), the top bar reaches x = 0.3 and the middle bar x = 0.2.
#define FLOAT_F {'L', -0.1f, -0.5f, 0, 1}, {'L', -0.1f, -0.5f, 0.4f, 0}, {'L', -0.1f, 0, 0.3f, 0}
#define INT_I {'L', 0, -0.5f, 0, 1}, {'L', -0.2f, -0.5f, 0.4f, 0}, {'L', -0.2f, 0.5f, 0.4f, 0}
// One square pulse, each line starting where the previous one ends: (-0.5, 0.3), (-0.2, 0.3),
// (-0.2, -0.3), (0.2, -0.3), (0.2, 0.3), (0.5, 0.3).
#define BOOLEAN_WAVE {'L', -0.5f, 0.3f, 0.3f, 0}, {'L', -0.2f, 0.3f, 0, -0.6f}, {'L', -0.2f, -0.3f, 0.4f, 0}, \
                     {'L', 0.2f, -0.3f, 0, 0.6f}, {'L', 0.2f, 0.3f, 0.3f, 0}
// Angles run clockwise, so the first arc goes over the top of its circle, from x = -0.6 to 0, and
// the second goes under the bottom of its own, between x = 0.5 and 0.
#define STREAM_WAVE {'A', -0.6f, -0.3f, 0.6f, 0.6f, 180, 180}, {'A', 0, -0.3f, 0.5f, 0.5f, 0, 180}
// Despite the name, the lines do not cross: they start at (-0.4, -0.4) and (0.4, -0.4) and both
// end at (0, 0.4), which draws a V.
#define CROSS {'L', -0.4f, -0.4f, 0.4f, 0.8f}, {'L', 0.4f, -0.4f, -0.4f, 0.8f}
// The last two lines have negative lengths and run back from the corner (0.4, 0.4), closing the
// square begun at (-0.4, -0.4).
#define FRAME {'L', -0.4f, -0.4f, 0.8f, 0}, {'L', -0.4f, -0.4f, 0, 0.8f}, {'L', 0.4f, 0.4f, 0, -0.8f}, \
              {'L', 0.4f, 0.4f, -0.8f, 0}
#define FOUR_DOTS {'E', -0.45f, -0.45f, 0.4f, 0.4f}, {'E', 0.05f, -0.45f, 0.4f, 0.4f}, \
                  {'E', -0.45f, 0.05f, 0.4f, 0.4f}, {'E', 0.05f, 0.05f, 0.4f, 0.4f}
// The filled rectangle has to come first, or it would cover the four edge lines. Rows that add
// dots put them after the box for the same reason.
#define MEM_BOX {'R', -0.9f, -0.5f, 1.8f, 1}, {'L', -0.9f, -0.5f, 1.8f, 0}, {'L', -0.9f, 0.5f, 1.8f, 0}, \
                {'L', -0.9f, -0.5f, 0, 1}, {'L', 0.9f, -0.5f, 0, 1}

constexpr BaseShape None = BaseShape::None, Disc = BaseShape::Disc, Quad = BaseShape::Quad, DShape = BaseShape::DShape;
constexpr DetailStyle Plain = DetailStyle::Plain, Mem = DetailStyle::Memory;

// Rows are placed by id and not by position, so gaps are allowed, but an id must be unique and
// below kConnectorTypeCount. Ids 0 and 41 have a record that draws nothing. Names are not unique:
// 2 and 49 are both "Float", 15 and 50 both "Boolean", so code has to tell types apart by id.
const TypeRow kTypeRows[] = {
    {0, "", 0x00000000, None, 0, 0, 0, Plain, {}},
    {1, "String", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain, {STRING_ARCS}},
    {2, "Float", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain, {FLOAT_F}},
    {3, "Int", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain, {INT_I}},
    {4, "Midi", 0x80ff0000, Disc, 0xffff8080, 0xff600000, kWhite, Plain,
     {{'L', -0.3f, -0.3f, 0, 0.6f}, {'L', -0.3f, -0.3f, 0.3f, 0.3f}, {'L', 0, 0, 0.3f, -0.3f}, {'L', 0.3f, -0.3f, 0, 0.6f}}},
    {5, "Poly", 0x80ffffff, Disc, 0xffffffff, 0xff606060, kWhite, Plain, {STREAM_WAVE}},
    {6, "Mono", 0x800000ff, Disc, 0xff8080ff, 0xff000080, kWhite, Plain, {{'E', -0.2f, -0.2f, 0.4f, 0.4f}}},
    {7, "View", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain, {CROSS}},
    {8, "Area", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'L', 0, -0.5f, -0.3f, 0.7f}, {'L', 0, -0.5f, 0.3f, 0.7f}, {'L', -0.1f, 0, 0.3f, 0}}},
    {9, "Trigger", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain,
     {{'L', -0.5f, 0.3f, 1, 0}, {'L', 0, 0.3f, 0, -0.6f}}},
    {12, "Mouse", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'L', -0.5f, 0.3f, 1, 0}, {'A', -0.5f, -0.5f, 1, 1.5f, -180, 180}}},
    {13, "Colour", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain, {{'A', -0.4f, -0.4f, 0.8f, 0.8f, 45, 270}}},
    {14, "Pen", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'L', -0.2f, -0.5f, 0, 0.8f}, {'L', 0.2f, -0.5f, 0, 0.8f}, {'L', -0.2f, -0.5f, 0.4f, 0},
      {'L', -0.2f, 0.3f, 0.2f, 0.2f}, {'L', 0.2f, 0.3f, -0.2f, 0.2f}}},
    {15, "Boolean", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain, {BOOLEAN_WAVE}},
    {16, "Bitmap", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain, {FRAME}},
    {17, "Font", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'L', -0.2f, 0.4f, 0.4f, 0}, {'L', -0.2f, -0.1f, 0.4f, 0}, {'L', 0, -0.4f, 0, 0.8f},
      {'A', 0, -0.5f, 0.3f, 0.3f, 180, 180}}},
    {18, "StringFormat", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'A', -0.4f, -0.4f, 0.3f, 0.4f, 90, 240}, {'A', -0.4f, 0, 0.3f, 0.4f, -90, 240}, {'L', 0.2f, -0.4f, 0, 0.8f},
      {'L', 0.2f, -0.4f, 0.2f, 0}, {'L', 0.2f, 0, 0.1f, 0}}},
    {20, "Template", 0xff404040, Disc, 0xff787878, 0xff404040, 0, Plain, {}},
    {21, "Bus", 0x80000000, Disc, 0xffffffff, 0xff000000, 0xffd2d2d2, Plain,
     {{'L', -0.2f, -0.4f, 0, 0.8f}, {'A', -0.2f, -0.4f, 0.4f, 0.4f, -90, 180}, {'A', -0.2f, 0, 0.4f, 0.4f, -90, 180}}},
    {23, "FloatArray", 0x8000c000, Quad, 0xff80c080, 0xff004000, kWhite, Plain, {FLOAT_F}},
    {24, "IntArray", 0x8000c000, Quad, 0xff80c080, 0xff004000, kWhite, Plain, {INT_I}},
    {25, "PolyBoolean", 0x80ffffff, Disc, 0xffffffff, 0xff606060, kWhite, Plain, {BOOLEAN_WAVE}},
    {27, "Preset", 0x8000c000, Disc, 0xff80c080, 0xff004000, kWhite, Plain,
     {{'L', -0.1f, -0.5f, 0, 1}, {'A', -0.4f, -0.5f, 0.6f, 0.6f, -90, 180}}},
    {28, "Mono4", 0x800000ff, Disc, 0xff8080ff, 0xff000080, kWhite, Plain, {FOUR_DOTS}},
    {29, "PointArray", 0x80ffff80, Quad, 0xffffff00, 0xff004000, kWhite, Plain, {{'E', -0.3f, -0.3f, 0.6f, 0.6f}}},
    {30, "Rule", 0x80400000, Disc, 0xff400000, 0xffffffff, 0, Plain, {}},
    {31, "MonoBoolean", 0x800000ff, Disc, 0xff8080ff, 0xff000080, kWhite, Plain, {BOOLEAN_WAVE}},
    {32, "BitmapArray", 0x80ffff80, Quad, 0xffffff00, 0xff004000, kWhite, Plain, {FRAME}},
    {33, "StringArray", 0x8000c000, Quad, 0xff80c080, 0xff004000, kWhite, Plain, {STRING_ARCS}},
    {34, "MonoInt", 0x800000ff, Disc, 0xff8080ff, 0xff000080, kWhite, Plain, {INT_I}},
    {35, "Mem", 0x80000000, None, 0, 0, 0, Mem, {MEM_BOX}},
    {36, "MemArray", 0x80000000, None, 0, 0, 0, Mem,
     {{'R', -0.9f, -0.5f, 1.4f, 0.8f}, {'R', -0.5f, -0.1f, 1.4f, 0.8f}, {'L', -0.9f, -0.5f, 1.4f, 0},
      {'L', -0.9f, -0.5f, 0, 0.8f}, {'L', -0.5f, -0.1f, 1.4f, 0}, {'L', -0.5f, 0.7f, 1.4f, 0},
      {'L', -0.5f, -0.1f, 0, 0.8f}, {'L', 0.9f, -0.1f, 0, 0.8f}}},
    {37, "MemStereo", 0x80000000, None, 0, 0, 0, Mem,
     {MEM_BOX, {'E', -0.5f, -0.2f, 0.4f, 0.4f}, {'E', 0.1f, -0.2f, 0.4f, 0.4f}}},
    {38, "MemMono", 0x80000000, None, 0, 0, 0, Mem, {MEM_BOX, {'E', -0.2f, -0.2f, 0.4f, 0.4f}}},
    {39, "Stream", 0x80000000, Disc, 0xff787878, 0xff404040, kStreamGrey, Plain, {STREAM_WAVE}},
    {41, "Invisible", 0x00000000, None, 0, 0, 0, Plain, {}},
    {42, "Voices", 0x80ff0000, Disc, 0xffff8080, 0xff600000, kWhite, Plain,
     {{'L', -0.3f, -0.3f, 0.3f, 0.6f}, {'L', 0.3f, -0.3f, -0.3f, 0.6f}}},
    {43, "ColourMatrix", 0x80ffff80, Disc, 0xffffff00, 0xff004000, kWhite, Plain,
     {{'L', -0.35f, -0.3f, 0, 0.6f}, {'L', 0.35f, -0.3f, 0, 0.6f}}},
    {44, "StreamBoolean", 0x80000000, Disc, 0xff787878, 0xff404040, kStreamGrey, Plain, {BOOLEAN_WAVE}},
    {45, "StreamDouble", 0x80000000, DShape, 0xff787878, 0xff404040, kStreamGrey, Plain, {STREAM_WAVE}},
    {46, "PolyDouble", 0x80ffffff, DShape, 0xffffffff, 0xff606060, kWhite, Plain, {STREAM_WAVE}},
    {47, "MonoDouble", 0x800000ff, DShape, 0xff8080ff, 0xff000080, kWhite, Plain, {{'E', -0.2f, -0.2f, 0.4f, 0.4f}}},
    {48, "Mono4Double", 0x800000ff, DShape, 0xff8080ff, 0xff000080, kWhite, Plain, {FOUR_DOTS}},
    {49, "Float", 0x8000c000, Disc, 0xc8a0a0a0, 0xff606060, 0, Plain, {}},
    {50, "Boolean", 0x8000c000, Disc, 0xc8a0a0a0, 0xff606060, 0, Plain, {}},
    {51, "Value", 0x80400000, Disc, 0xff602020, 0xffffffff, 0xff400000, Plain, {CROSS}},
};

#undef STRING_ARCS
#undef FLOAT_F
#undef INT_I
#undef BOOLEAN_WAVE
#undef STREAM_WAVE
#undef CROSS
#undef FRAME
#undef FOUR_DOTS
#undef MEM_BOX

// Used for base outlines and for the lines of the Memory style; other lines, and arcs of either
// style, use the thinner pen below.
constexpr float kOutlinePen = 0.3f;
constexpr float kDetailPen = 0.2f;

// Builds an entry without angles. The values follow the field order of GlyphEntry, so a field
// added there has to be added here and in the arc case of DetailEntry.
GlyphEntry Shape(GlyphShape shape, RectF rect, ARGB colour, float penWidth, bool castsShadow) {
    return GlyphEntry{shape, rect, colour, penWidth, 0, 0, castsShadow};
}

// Adds the fill before the outline, since a later entry is painted over an earlier one. All base
// entries cast shadows.
void AddBaseShape(CConnectorType& type, BaseShape base, ARGB outline, ARGB fill) {
    const RectF disc(-0.9f, -0.9f, 1.8f, 1.8f);
    switch (base) {
    case BaseShape::None:
        break;
    case BaseShape::Disc:
        type.AddGlyphEntry(Shape(GlyphShape::EllipseFilled, disc, fill, 0, true));
        type.AddGlyphEntry(Shape(GlyphShape::Ellipse, disc, outline, kOutlinePen, true));
        break;
    case BaseShape::Quad: {
        // Four circles of diameter 1, one in each quadrant, together filling -1 to 1 on both axes.
        // All fills are added before any outline: neighbouring circles touch, so a fill added
        // later would cut into an outline already painted there.
        const RectF quarters[] = {{-1, -1, 1, 1}, {0, -1, 1, 1}, {0, 0, 1, 1}, {-1, 0, 1, 1}};
        for (const RectF& r : quarters) type.AddGlyphEntry(Shape(GlyphShape::EllipseFilled, r, fill, 0, true));
        for (const RectF& r : quarters) type.AddGlyphEntry(Shape(GlyphShape::Ellipse, r, outline, kOutlinePen, true));
        // Covers the inner parts of the four outlines.
        type.AddGlyphEntry(Shape(GlyphShape::EllipseFilled, RectF(-0.7f, -0.7f, 1.4f, 1.4f), fill, 0, true));
        break;
    }
    case BaseShape::DShape:
        // Both entries take the same rectangle, so the fill and the outline get an identical path
        // from DShapePath.
        type.AddGlyphEntry(Shape(GlyphShape::PathFilled, disc, fill, 0, true));
        type.AddGlyphEntry(Shape(GlyphShape::Path, disc, outline, kOutlinePen, true));
        break;
    }
}

// Only the lines and rectangles of the Memory style cast shadows, because those rows have no base
// shape to do it. Plain details and the white memory dots lie on top of a body that already casts
// one.
GlyphEntry DetailEntry(const Detail& d, ARGB colour, DetailStyle style) {
    const RectF rect(d.x, d.y, d.w, d.h);
    const bool memory = style == DetailStyle::Memory;
    switch (d.kind) {
    case 'L':
        // The rectangle carries the line's offsets unchanged, so its width and height may be
        // negative.
        return Shape(GlyphShape::Line, rect, memory ? 0xff808080 : colour, memory ? kOutlinePen : kDetailPen, memory);
    case 'A':
        // Built directly because Shape would set both angles to 0.
        return GlyphEntry{GlyphShape::Arc, rect, colour, kDetailPen, d.s, d.t, false};
    case 'E':
        return Shape(GlyphShape::EllipseFilled, rect, memory ? kWhite : colour, 0, false);
    default:  // 'R'
        return Shape(GlyphShape::RectFilled, rect, memory ? 0xff000000 : colour, 0, memory);
    }
}

using ConnectorTypeTable = std::array<std::unique_ptr<CConnectorType>, kConnectorTypeCount>;

// Starts from empty slots, so an id without a row stays null and GetConnectorType reports it as
// missing.
void BuildConnectorTypeTable(ConnectorTypeTable& table) {
    for (auto& slot : table) slot.reset();
    for (const TypeRow& row : kTypeRows) {
        auto type = std::make_unique<CConnectorType>(row.id, CString(row.name), row.colour);
        // The base goes in before the details, which would otherwise be hidden beneath its opaque
        // fill.
        AddBaseShape(*type, row.base, row.outline, row.fill);
        for (const Detail& detail : row.details) type->AddGlyphEntry(DetailEntry(detail, row.detailColour, row.style));
        // The id is used as an index without a check, and a second row with the same id would
        // replace the first record.
        table[row.id] = std::move(type);
    }
}

// Built on first use without a lock: the first lookup happens while the first components are
// created, before any other thread reads the table.
const ConnectorTypeTable& GetConnectorTypeTable() {
    // The records live on the heap and the table is constant once returned, so pointers handed out
    // by GetConnectorType stay valid until the process shuts down.
    static const ConnectorTypeTable table = [] {
        ConnectorTypeTable built;
        BuildConnectorTypeTable(built);
        return built;
    }();
    return table;
}

// The D-shape of the double stream kinds on the ellipse in rect: flat at the left, round at the right.
Gdiplus::GraphicsPath DShapePath(const RectF& rect) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // For the disc rectangle (-0.9, -0.9, 1.8, 1.8) this gives left = -0.8 and midX = 0.
    const float left = rect.X + 0.1f, midX = rect.X + rect.Width / 2;
    path.AddLine(left, rect.Y, midX, rect.Y);
    // Starts at the top of the ellipse, -90 degrees, and sweeps clockwise through the right side
    // to the bottom. The lines before and after meet those two points, (0, -0.9) and (0, 0.9) for
    // the disc, and CloseFigure adds the flat left edge.
    path.AddArc(rect, -90, 180);
    path.AddLine(midX, rect.Y + rect.Height, left, rect.Y + rect.Height);
    path.CloseFigure();
    return path;
}

// Chooses the graphics object class for an entry; the angles matter only to arcs, the pen width
// only to stroked shapes. A new GlyphShape needs a case here, otherwise the result is null and
// DrawGlyph skips the entry.
std::unique_ptr<CGraphicsObj> MakeGlyphObject(const GlyphEntry& e) {
    constexpr int solid = Gdiplus::DashStyleSolid;
    switch (e.shape) {
    case GlyphShape::EllipseFilled:
        return std::make_unique<CGOEllipseFilled>(e.rect, e.colour);
    case GlyphShape::Ellipse:
        return std::make_unique<CGOEllipse>(e.rect, e.colour, e.penWidth, solid);
    case GlyphShape::Line:
        return std::make_unique<CGOLine>(e.rect, e.colour, e.penWidth, solid);
    case GlyphShape::Arc:
        return std::make_unique<CGOArc>(e.rect, e.colour, e.penWidth, e.startAngle, e.sweepAngle, solid);
    case GlyphShape::RectFilled:
        return std::make_unique<CGORectFilled>(e.rect, e.colour);
    case GlyphShape::Path: {
        const Gdiplus::GraphicsPath path = DShapePath(e.rect);
        return std::make_unique<CGOPath>(&path, e.colour, e.penWidth, solid);
    }
    case GlyphShape::PathFilled: {
        const Gdiplus::GraphicsPath path = DShapePath(e.rect);
        return std::make_unique<CGOPathFilled>(&path, e.colour);
    }
    }
    return nullptr;
}

}  // namespace

// The two vectors must grow together, because DrawGlyph pairs them by index. A null object is
// stored as well, to keep the positions aligned.
void CConnectorType::AddGlyphEntry(const GlyphEntry& entry) {
    m_glyph.push_back(entry);
    m_glyphObjects.push_back(MakeGlyphObject(entry));
}

// The origin is given in glyph units, before zoom is applied, as the division in DrawGlyphInRect
// shows.
void CConnectorType::DrawGlyph(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const {
    const Gdiplus::PointF origin(x, y);
    for (std::size_t i = 0; i < m_glyph.size(); ++i) {
        CGraphicsObj* object = m_glyphObjects[i].get();
        if (!object) continue;
        // In a shadow pass, entries that cast no shadow are still drawn in their normal colours.
        if (shadow && m_glyph[i].castsShadow)
            object->DrawShadow(graphics, zoom, origin);
        else
            object->DrawIfVisible(graphics, zoom, origin);
    }
}

void CConnectorType::DrawGlyphInRect(Gdiplus::Graphics* graphics, const RectF& rect, bool shadow) const {
    const float s = 0.5f * std::min(rect.Width, rect.Height);
    // Written as a negation so that a NaN size is turned away along with zero and negative ones;
    // it also guards the divisions below.
    if (!(s > 0)) return;
    // The centre is divided by s because s is also passed as the zoom. For a rectangle at (10, 20)
    // of size 40 by 30, s is 15 and the origin is (2, 2.33), which scales back to the device point
    // (30, 35).
    DrawGlyph(graphics, s, (rect.X + rect.Width / 2) / s, (rect.Y + rect.Height / 2) / s, shadow);
}

// The range check must come before the table access, as the id is used directly as the index.
const CConnectorType* GetConnectorType(ConnectorTypeId id) {
    if (id < 0 || id >= kConnectorTypeCount) return nullptr;
    return GetConnectorTypeTable()[id].get();
}

// An empty result does not prove that the id is unknown, since type 0 has a record with an empty
// name.
CString GetConnectorTypeName(ConnectorTypeId id) {
    const CConnectorType* type = GetConnectorType(id);
    return type ? type->GetName() : CString();
}
