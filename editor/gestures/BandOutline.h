#pragma once
// The dashed outline both rubber bands draw, the schematic's and the front panel's: one dash and
// colour dragged to the right, another dragged to the left.
#include "platform/gdiplus/GdiplusTypes.h"

class CSchematicModifier;
namespace Gdiplus {
class Graphics;
}

// Either corner first: the width and height made positive.
Gdiplus::RectF NormalisedBand(const Gdiplus::RectF& band);
// schematicBand: schematic pixels; a negative width was dragged to the left.
void DrawBandOutline(Gdiplus::Graphics* graphics, const CSchematicModifier& view, const Gdiplus::RectF& schematicBand);
