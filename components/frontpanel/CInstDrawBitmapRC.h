#pragma once
// A whole bitmap as CInstDrawBitmap places it, through the colour matrix of its input when there
// is one.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawBitmapRC final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
