#pragma once
// The static description of one component type: the symbol data the engine reads, with the
// connectors added by type id and the drawing entries of the editor.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Graphics;
}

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

class CPrimitiveSymbol : public PrimitiveSymbolData {
public:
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

    void Draw(Gdiplus::Graphics* graphics, float zoom, float offsetX, float offsetY, bool shadowPass) const override;

    std::vector<SymbolGraphicsEntry> m_graphics;

private:
    void AddEntry(std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, const char* side, float x, float y,
                  int connectorType, const CString& bodyLabel, const CString& name);
    void AddLabelled(bool output, int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                     float extraWidth);
};
