#pragma once
// An array variable of int32 elements, four lanes per element.
#include <cstdint>

#include "asm/CVarArray.h"

class CVarIntArray : public CVarArray<std::int32_t> {
public:
    CVarIntArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
