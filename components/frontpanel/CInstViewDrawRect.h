#pragma once
// The outline of its area.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstViewDrawRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
