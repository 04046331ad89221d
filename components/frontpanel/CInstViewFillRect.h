#pragma once
// Its area filled with a colour.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstViewFillRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
