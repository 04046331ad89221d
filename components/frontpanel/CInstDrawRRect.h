#pragma once
// The outline of its area with rounded corners; the corner input is the corners' diameter in
// grid units, 1 while unlinked.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawRRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
