#pragma once
// What the engine reads of a connector type: id, name and link colour. The catalogue's records add
// the glyph and draw it.
#include "core/ConnectorTypeIds.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Graphics;
}

class ConnectorTypeRecord {
public:
    ConnectorTypeRecord(ConnectorTypeId id, const CString& name, Gdiplus::ARGB colour)
        : m_id(id), m_name(name), m_colour(colour) {}
    virtual ~ConnectorTypeRecord() = default;
    ConnectorTypeRecord(const ConnectorTypeRecord&) = delete;
    ConnectorTypeRecord& operator=(const ConnectorTypeRecord&) = delete;

    ConnectorTypeId GetId() const { return m_id; }
    CString GetName() const { return m_name; }
    Gdiplus::ARGB GetColour() const { return m_colour; }
    // The colour of a link leaving a connector of this type; highlight 0 (or less) is the plain colour.
    Gdiplus::ARGB GetDrawColor(float highlight) const;

    // The glyph with its origin at (x, y) in glyph units, zoom device units per glyph unit. A
    // shadow pass draws the shadows of the entries that cast one and the other entries themselves.
    virtual void DrawGlyph(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const = 0;

private:
    ConnectorTypeId m_id;
    CString m_name;
    Gdiplus::ARGB m_colour;
};
