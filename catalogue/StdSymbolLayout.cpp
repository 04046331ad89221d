#include "catalogue/StdSymbolLayout.h"

#include <cmath>

#include "catalogue/CPrimitiveSymbol.h"

float StdLayoutMaxY(const CPrimitiveSymbol& symbol) {
    float maxY = symbol.m_bodyRect.Height;
    for (const auto& entry : symbol.m_inputs)
        if (entry->y > maxY) maxY = entry->y;
    for (const auto& entry : symbol.m_outputs)
        if (entry->y > maxY) maxY = entry->y;
    return maxY;
}

int StdLayoutRowCount(float maxY) { return static_cast<int>(maxY) / 2; }

float StdLayoutWidth(float bodyWidth, float titleWidth, std::span<const StdLayoutRow> rows) {
    float width = bodyWidth;
    const float title = std::ceil(titleWidth);
    if (title > width) width = title;
    auto widen = [&width](float candidate) {
        if (candidate > width) width = std::trunc(candidate);
    };
    for (const StdLayoutRow& row : rows) {
        if (row.extraWidth > 0) {
            widen(2 * row.inputWidth + row.extraWidth + 2);
            widen(2 * row.outputWidth + row.extraWidth + 2);
        }
        widen(row.inputWidth + row.outputWidth + 2);
    }
    return width;
}

void ApplyStdLayout(CPrimitiveSymbol& symbol, float width, float maxY) {
    symbol.m_bodyRect.Width = width + 2;
    symbol.m_bodyRect.Height = maxY + 2;
    for (auto& entry : symbol.m_outputs) entry->x = width;
}
