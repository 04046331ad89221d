#pragma once
// The static description of one component type: caption, body, named areas, connector entries,
// toolbox categories and tags, and flags. Components keep a pointer to it and never copy it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CConnectorType;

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

private:
    void AddEntry(std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, const char* side, float x, float y,
                  int connectorType, const CString& bodyLabel, const CString& name);
    void AddLabelled(bool output, int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId);
};
