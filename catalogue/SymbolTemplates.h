#pragma once
// The start of a standard symbol and the fixed templates of the other symbols: body rectangle,
// caption, connectors and named areas, which every run mode builds.
#include <cstdint>

#include "platform/StringUtils.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CPrimitiveSymbol;

// A caption given as a literal, as a string-resource id, or as null (empty).
class SymbolCaption {
public:
    SymbolCaption(const char* text) : m_text(text ? CString(text) : CString()) {}
    SymbolCaption(UINT resourceId) : m_text(ResourceString(resourceId)) {}
    const CString& Text() const { return m_text; }

private:
    CString m_text;
};

// Body (-1, 0, 0, 2), so that outputs start at x = -2 until the layout sizes the body.
void InitStdPrimitiveSymbol(CPrimitiveSymbol& symbol, const SymbolCaption& caption, bool titleFlag);

// The templates throw the connector messages of the symbol for a type without a record.
// Named area "editArea" (1, 0, width - 4, 2) holds the edit box.
void InitEditAreaSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, std::uint32_t colour,
                        const CString& caption, float width);
void InitSourceSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption);
void InitSinkSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption);
void InitConverterSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption,
                         float width);
// A second output of type String in row 3 carries the label.
void InitLabelBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption);
// The name selects the glyph only; the caption is left as it is.
void InitOperatorSymbol(CPrimitiveSymbol& symbol, int firstInputType, int secondInputType, int outputType,
                        std::uint32_t discColour, std::uint32_t glyphColour, const CString& name);
void InitPlainBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption);
