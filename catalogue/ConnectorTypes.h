#pragma once
// The connector types: one record per filled id 0 to 51 (name, link colour, glyph), built once per
// process.
#include <memory>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "core/ConnectorTypeIds.h"
#include "core/ConnectorTypeRecord.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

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

class CConnectorType : public ConnectorTypeRecord {
public:
    using ConnectorTypeRecord::ConnectorTypeRecord;

    const std::vector<GlyphEntry>& GetGlyph() const { return m_glyph; }
    // Also makes the graphics object that draws the entry.
    void AddGlyphEntry(const GlyphEntry& entry);

    void DrawGlyph(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const override;
    // Centred in a device rectangle, one glyph unit being half its smaller side; an empty
    // rectangle draws nothing.
    void DrawGlyphInRect(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect, bool shadow) const;

private:
    std::vector<GlyphEntry> m_glyph;
    // One per glyph entry, in the same order.
    std::vector<std::unique_ptr<CGraphicsObj>> m_glyphObjects;
};

// Null for negative ids, ids above 51 and the ids without a record (10, 11, 19, 22, 26, 40).
const CConnectorType* GetConnectorType(ConnectorTypeId id);
CString GetConnectorTypeName(ConnectorTypeId id);
