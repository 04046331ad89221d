#pragma once
// Its area with rounded corners filled with a colour; corners as CInstDrawRRect's.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawFRRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
