#pragma once
// Its area, or the ellipse inscribed in it when the shape text holds "ell", filled with a
// linear gradient between two colours at an angle.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstFillLinearGradRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
