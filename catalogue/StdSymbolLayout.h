#pragma once
// The arithmetic of the standard symbol layout: how wide the body must be for its title and the
// labels of its rows, and where that puts the body and the outputs. The label objects supply the
// measured widths.
#include <span>
#include <vector>

class CPrimitiveSymbol;
namespace Gdiplus {
class Graphics;
}

// Sizes a standard symbol's body to its title and row labels, measured on the surface, and puts
// the outputs on its right edge. Does nothing outside the editor run mode or without a surface;
// throws the int 42 when the symbol does not start with a background and a title.
void LayoutStdPrimitiveSymbol(Gdiplus::Graphics* surface, CPrimitiveSymbol& symbol);

// The measured label widths of one row (row number minus 1 is its index).
struct StdLayoutRow {
    float inputWidth = 0;
    float outputWidth = 0;
    // Asked for by a centre element of the row, which is centred between the side labels.
    float extraWidth = 0;
};

// The larger of the body height and the lowest connector.
float StdLayoutMaxY(const CPrimitiveSymbol& symbol);
// maxY truncated, then halved with the remainder dropped.
int StdLayoutRowCount(float maxY);
// At least the body width, the title rounded up, and for every row the whole part of both labels
// plus 2 (each label twice beside an extra width). Candidates are compared untruncated.
float StdLayoutWidth(float bodyWidth, float titleWidth, std::span<const StdLayoutRow> rows);
// Body (x, y, width + 2, maxY + 2) and every output on the right edge (x = width).
void ApplyStdLayout(CPrimitiveSymbol& symbol, float width, float maxY);
