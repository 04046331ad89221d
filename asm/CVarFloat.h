#pragma once
// A scalar variable of four float lanes, side by side at its data offset.
#include <cstdint>

#include "asm/CVarScalar.h"

class CVarFloat : public CVarScalar<float> {
public:
    CVarFloat(CompiledCodeUnit* owner, const CString& name, float lane0, float lane1, float lane2, float lane3);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
