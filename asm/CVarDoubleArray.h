#pragma once
// An array variable of double elements, four lanes per element.
#include <cstdint>

#include "asm/CVarArray.h"

class CVarDoubleArray : public CVarArray<double> {
public:
    CVarDoubleArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
