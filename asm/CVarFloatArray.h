#pragma once
// An array variable of float elements, four lanes per element.
#include <cstdint>

#include "asm/CVarArray.h"

class CVarFloatArray : public CVarArray<float> {
public:
    CVarFloatArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
