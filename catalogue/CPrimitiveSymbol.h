#pragma once
// The static description of one component type. Only what components read is here so far: the
// type id, caption, body rectangle, connector entries and flags.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CConnectorType;

enum SymbolFlag : std::uint32_t {
    InToolbox = 1,
    FramedBody = 8,
    Experimental = 16,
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

    std::int16_t m_typeId = 0;
    CString m_caption;
    Gdiplus::RectF m_bodyRect;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_inputs;
    std::vector<std::unique_ptr<SymbolConnectorEntry>> m_outputs;
    std::uint32_t m_flags = 0;
};
