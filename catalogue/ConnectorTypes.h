#pragma once
// The connector types: one record per filled id 0 to 51 (name, link colour, glyph), built once per
// process, and the pure functions that sort ids into families and into the order the user sees.
#include <memory>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

using ConnectorTypeId = int;

constexpr ConnectorTypeId kConnectorTypeCount = 52;

// The ids by the names of their records, for tables that list connectors. Ids 49 and 50 repeat the
// names Float and Boolean with a grey glyph; 10, 11, 19, 22, 26 and 40 have no record.
namespace connector_types {
constexpr ConnectorTypeId kEmpty = 0;
constexpr ConnectorTypeId kString = 1;
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kInt = 3;
constexpr ConnectorTypeId kMidi = 4;
constexpr ConnectorTypeId kPoly = 5;
constexpr ConnectorTypeId kMono = 6;
constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kArea = 8;
constexpr ConnectorTypeId kTrigger = 9;
constexpr ConnectorTypeId kMouse = 12;
constexpr ConnectorTypeId kColour = 13;
constexpr ConnectorTypeId kPen = 14;
constexpr ConnectorTypeId kBoolean = 15;
constexpr ConnectorTypeId kBitmap = 16;
constexpr ConnectorTypeId kFont = 17;
constexpr ConnectorTypeId kStringFormat = 18;
constexpr ConnectorTypeId kTemplate = 20;
constexpr ConnectorTypeId kBus = 21;
constexpr ConnectorTypeId kFloatArray = 23;
constexpr ConnectorTypeId kIntArray = 24;
constexpr ConnectorTypeId kPolyBoolean = 25;
constexpr ConnectorTypeId kPreset = 27;
constexpr ConnectorTypeId kMono4 = 28;
constexpr ConnectorTypeId kPointArray = 29;
constexpr ConnectorTypeId kRule = 30;
constexpr ConnectorTypeId kMonoBoolean = 31;
constexpr ConnectorTypeId kBitmapArray = 32;
constexpr ConnectorTypeId kStringArray = 33;
constexpr ConnectorTypeId kMonoInt = 34;
constexpr ConnectorTypeId kMem = 35;
constexpr ConnectorTypeId kMemArray = 36;
constexpr ConnectorTypeId kMemStereo = 37;
constexpr ConnectorTypeId kMemMono = 38;
constexpr ConnectorTypeId kStream = 39;
constexpr ConnectorTypeId kInvisible = 41;
constexpr ConnectorTypeId kVoices = 42;
constexpr ConnectorTypeId kColourMatrix = 43;
constexpr ConnectorTypeId kStreamBoolean = 44;
constexpr ConnectorTypeId kStreamDouble = 45;
constexpr ConnectorTypeId kPolyDouble = 46;
constexpr ConnectorTypeId kMonoDouble = 47;
constexpr ConnectorTypeId kMono4Double = 48;
constexpr ConnectorTypeId kGreyFloat = 49;
constexpr ConnectorTypeId kGreyBoolean = 50;
constexpr ConnectorTypeId kValue = 51;
}  // namespace connector_types

enum ConnectorTypeTrait : int {
    AnyStream = 0,
    FloatStream = 1,
    DoubleStream = 2,
    BooleanStream = 3,
    AnyMono = 4,
    AnyPoly = 5,
    PlainStream = 6,
    FloatPolyMono = 7,
    DoublePolyMono = 8,
    BooleanPolyMono = 9,
    FloatOrBooleanStream = 10,
    DoubleStreamAlt = 11,
    PolyOrMono = 12,
    Memory = 13,
    PlainValue = 14,
    PlainValueAlt = 15,
};

// One shape of a glyph, in glyph units with the origin at the connector's point. The shape kinds
// are those of the graphics objects that draw them. A path is always the D-shape of the double
// stream kinds, built on the ellipse in rect: a line from (x + 0.1, y) to the top of the ellipse,
// the right half of the ellipse, a line back to (x + 0.1, y + height), closed.
enum class GlyphShape { EllipseFilled, Ellipse, Line, Arc, RectFilled, Path, PathFilled };

struct GlyphEntry {
    GlyphShape shape;
    Gdiplus::RectF rect;
    Gdiplus::ARGB colour;
    float penWidth;    // outlines, lines, arcs and the path outline
    float startAngle;  // arcs: degrees, clockwise from the positive x axis
    float sweepAngle;
    bool castsShadow;  // a shadow pass draws the entry's shadow instead of the entry
};

class CConnectorType {
public:
    CConnectorType(ConnectorTypeId id, const CString& name, Gdiplus::ARGB colour);
    CConnectorType(const CConnectorType&) = delete;
    CConnectorType& operator=(const CConnectorType&) = delete;

    ConnectorTypeId GetId() const { return m_id; }
    CString GetName() const { return m_name; }
    Gdiplus::ARGB GetColour() const { return m_colour; }
    const std::vector<GlyphEntry>& GetGlyph() const { return m_glyph; }
    // Also makes the graphics object that draws the entry.
    void AddGlyphEntry(const GlyphEntry& entry);

    // The glyph with its origin at (x, y) in glyph units, zoom device units per glyph unit. A
    // shadow pass draws the shadows of the entries that cast one and the other entries themselves.
    void DrawGlyph(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const;
    // Centred in a device rectangle, one glyph unit being half its smaller side; an empty
    // rectangle draws nothing.
    void DrawGlyphInRect(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect, bool shadow) const;

    // The colour of a link leaving a connector of this type; highlight 0 (or less) is the plain colour.
    Gdiplus::ARGB GetDrawColor(float highlight) const;

private:
    ConnectorTypeId m_id;
    CString m_name;
    std::vector<GlyphEntry> m_glyph;
    // One per glyph entry, in the same order.
    std::vector<std::unique_ptr<CGraphicsObj>> m_glyphObjects;
    Gdiplus::ARGB m_colour;
};

// Null for negative ids, ids above 51 and the ids without a record (10, 11, 19, 22, 26, 40).
const CConnectorType* GetConnectorType(ConnectorTypeId id);
CString GetConnectorTypeName(ConnectorTypeId id);

// A trait outside 0 to 15 gives false, as does any id outside the trait's set.
bool ConnectorTypeHasTrait(ConnectorTypeId id, int trait);

// The 39 types a user may choose, in the order they are offered.
std::vector<ConnectorTypeId> GetConnectorTypeDisplayOrder();

// Template (20) and the empty type 0 sort first and are equivalent to each other; the rest ascend.
bool ConnectorTypeIdLess(ConnectorTypeId a, ConnectorTypeId b);
