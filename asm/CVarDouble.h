#pragma once
// A scalar variable of four double lanes, side by side at its data offset.
#include <cstdint>

#include "asm/CVarScalar.h"

class CVarDouble : public CVarScalar<double> {
public:
    CVarDouble(CompiledCodeUnit* owner, const CString& name, double lane0, double lane1, double lane2, double lane3);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
