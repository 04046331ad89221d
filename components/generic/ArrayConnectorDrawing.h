#pragma once
// The body the array builder and splitter draw around their growing connector lists: a standard
// background and title, an index tag beside every element connector, the connectors and the
// label. Sizes in grid units.
#include <cstddef>

#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
namespace Gdiplus {
class Graphics;
}

enum class IndexTagSide { Inputs, Outputs };

// 2 * max(inputs, outputs) + 3.
float GrowingBodyHeight(const CInst& component);
// Width 3 for index 0, else 3 + 0.4 * floor(log10 i).
float IndexTagWidth(std::size_t index);
void DrawGrowingArrayBody(CInst& component, Gdiplus::Graphics* graphics, float x, float y, float zoom,
                          IndexTagSide side, std::size_t elements);
