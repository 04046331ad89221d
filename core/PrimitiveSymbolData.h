#pragma once
// What the engine reads of a component type's symbol: caption, body, named areas, connector entries,
// toolbox categories and tags, and flags. The catalogue's symbols add the drawing. Components keep
// a pointer to their symbol and never copy it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class ConnectorTypeRecord;
namespace Gdiplus {
class Graphics;
}

enum SymbolFlag : std::uint32_t {
    InToolbox = 1,
    FramedBody = 8,
    Experimental = 16,
};

struct SymbolConnectorEntry {
    const ConnectorTypeRecord* type = nullptr;
    CString bodyLabel;
    CString name;
    float x = 0;
    float y = 0;
};

class PrimitiveSymbolData {
public:
    PrimitiveSymbolData() = default;
    virtual ~PrimitiveSymbolData() = default;
    PrimitiveSymbolData(const PrimitiveSymbolData&) = delete;
    PrimitiveSymbolData& operator=(const PrimitiveSymbolData&) = delete;

    void SetCaption(const CString& text) { m_caption = text; }
    const CString& GetCaption() const { return m_caption; }
    void SetBodyRect(float x, float y, float width, float height) { m_bodyRect = {x, y, width, height}; }
    // Replaces an area of the same name.
    void SetArea(const Gdiplus::RectF& rect, const CString& name);
    const Gdiplus::RectF* FindArea(const CString& name) const;

    // Entries first to last; a shadow pass draws the shadow of every entry without NoShadow and
    // the other entries themselves. A symbol without drawing entries draws nothing.
    virtual void Draw(Gdiplus::Graphics* graphics, float zoom, float offsetX, float offsetY, bool shadowPass) const;

    void AddCategory(const CString& text);
    void SetFlags(std::uint32_t bits) { m_flags |= bits; }
    // Exact, case-sensitive.
    bool HasTag(const CString& name) const;

    std::int16_t m_typeId = 0;
    CString m_caption;
    Gdiplus::RectF m_bodyRect;
    // Ordered byte-wise by name.
    std::map<std::string, Gdiplus::RectF> m_areas;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_inputs;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_outputs;
    std::vector<CString> m_categories;
    std::vector<CString> m_tags;
    std::uint32_t m_flags = 0;
};
