#include "catalogue/SymbolTemplates.h"

#include "catalogue/CPrimitiveSymbol.h"

// The shapes of these symbols (editor run mode only) are added once the graphics objects exist.

namespace {

constexpr int kStringType = 1;

}  // namespace

void InitStdPrimitiveSymbol(CPrimitiveSymbol& symbol, const SymbolCaption& caption, bool) {
    symbol.SetCaption(caption.Text());
    symbol.SetBodyRect(-1, 0, 0, 2);
}

void InitEditAreaSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, std::uint32_t,
                        const CString& caption, float width) {
    symbol.SetBodyRect(-1, -1, width, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
    symbol.SetArea(Gdiplus::RectF(1, 0, width - 4, 2), "editArea");
}

void InitSourceSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 8, 2);
    symbol.SetCaption(caption);
    symbol.AddOutput(1, type, "", "");
}

void InitSinkSymbol(CPrimitiveSymbol& symbol, int type, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 8, 2);
    symbol.SetCaption(caption);
    symbol.AddInput(1, type, "", "");
}

void InitConverterSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption,
                         float width) {
    symbol.SetBodyRect(-1, 0, width, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(2, inputType, "", "");
    symbol.AddOutput(2, outputType, "", "");
}

void InitLabelBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 6, 4);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
    symbol.AddOutput(3, kStringType, "", "");
}

void InitOperatorSymbol(CPrimitiveSymbol& symbol, int firstInputType, int secondInputType, int outputType,
                        std::uint32_t, std::uint32_t, const CString&) {
    symbol.SetBodyRect(-1, 0, 6, 4);
    symbol.AddInput(1, firstInputType, "", "");
    symbol.AddInput(3, secondInputType, "", "");
    symbol.AddOutput(2, outputType, "", "");
}

void InitPlainBarSymbol(CPrimitiveSymbol& symbol, int inputType, int outputType, const CString& caption) {
    symbol.SetBodyRect(-1, 0, 6, 2);
    symbol.SetCaption(caption);
    symbol.AddInput(1, inputType, "", "");
    symbol.AddOutput(1, outputType, "", "");
}
