#pragma once
// The static description of one component type: caption, body, named areas, connector entries,
// toolbox categories and tags, and flags. Components keep a pointer to it and never copy it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CConnectorType;
namespace Gdiplus {
class Graphics;
}

enum SymbolFlag : std::uint32_t {
    InToolbox = 1,
    FramedBody = 8,
    Experimental = 16,
};

enum SymbolGraphicsFlag : std::uint32_t {
    NoShadow = 1,
    Background = 2,
    Title = 4,
    InputLabel = 8,
    OutputLabel = 16,
    InputGroupLabel = 32,
    OutputGroupLabel = 64,
};

struct SymbolGraphicsEntry {
    std::uint32_t flags = 0;  // SymbolGraphicsFlag bits
    std::unique_ptr<CGraphicsObj> object;
};

struct SymbolConnectorEntry {
    const CConnectorType* type = nullptr;
    CString bodyLabel;
    CString name;
    float x = 0;
    float y = 0;
};

class CPrimitiveSymbol {
public:
    CPrimitiveSymbol() = default;
    virtual ~CPrimitiveSymbol() = default;
    CPrimitiveSymbol(const CPrimitiveSymbol&) = delete;
    CPrimitiveSymbol& operator=(const CPrimitiveSymbol&) = delete;

    void SetCaption(const CString& text) { m_caption = text; }
    const CString& GetCaption() const { return m_caption; }
    void SetBodyRect(float x, float y, float width, float height) { m_bodyRect = {x, y, width, height}; }
    // Replaces an area of the same name.
    void SetArea(const Gdiplus::RectF& rect, const CString& name);
    const Gdiplus::RectF* FindArea(const CString& name) const;

    // Throw "Symbol %d: input symbol %d not found" (output alike) for a connector type without a
    // record, leaving the entries unchanged.
    void AddInput(float y, int connectorType, const CString& bodyLabel, const CString& name);
    void AddOutput(float y, int connectorType, const CString& bodyLabel, const CString& name);
    // A connector in numbered row `row` (y = 2 row + 1). The ids are string resources, 0 for none;
    // a single text names the connector and draws no body label.
    void AddLabelledInput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                          float extraWidth);
    void AddLabelledOutput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                           float extraWidth);

    // The shapes exist only in the editor run mode; elsewhere these add nothing. Lines run from
    // (x, y) to (x + width, y + height) of the rectangle. Alignment: 0 near, 1 centre, 2 far.
    void AddFilledEllipse(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    void AddFilledRect(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    void AddFilledRoundRect(const Gdiplus::RectF& rect, Gdiplus::ARGB colour);
    void AddLine(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth);
    void AddText(const Gdiplus::RectF& rect, const CString& text, float size, Gdiplus::ARGB colour,
                 int horizontalAlignment);
    // A label over rows firstRow to firstRow + rowCount - 1 (rows counted from 1); no connector.
    void AddInputGroupLabel(int firstRow, int rowCount, const CString& text);
    void AddOutputGroupLabel(int firstRow, int rowCount, const CString& text);
    // Appends any graphics object with its entry flags, in the editor run mode only.
    void AddGraphicsObject(std::unique_ptr<CGraphicsObj> object, std::uint32_t flags);

    // Entries first to last; a shadow pass draws the shadow of every entry without NoShadow and
    // the other entries themselves.
    void Draw(Gdiplus::Graphics* graphics, float zoom, float offsetX, float offsetY, bool shadowPass) const;

    void AddCategory(const CString& text);
    void SetFlags(std::uint32_t bits) { m_flags |= bits; }
    // Exact, case-sensitive.
    bool HasTag(const CString& name) const;

    std::int16_t m_typeId = 0;
    CString m_caption;
    Gdiplus::RectF m_bodyRect;
    // Ordered byte-wise by name.
    std::map<std::string, Gdiplus::RectF> m_areas;
    std::vector<SymbolGraphicsEntry> m_graphics;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_inputs;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_outputs;
    std::vector<CString> m_categories;
    std::vector<CString> m_tags;
    std::uint32_t m_flags = 0;

private:
    void AddEntry(std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, const char* side, float x, float y,
                  int connectorType, const CString& bodyLabel, const CString& name);
    void AddLabelled(bool output, int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                     float extraWidth);
};
