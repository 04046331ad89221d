#pragma once
// A scalar variable of four int32 lanes, side by side at its data offset.
#include <cstdint>

#include "asm/CVarScalar.h"

class CVarInt : public CVarScalar<std::int32_t> {
public:
    CVarInt(CompiledCodeUnit* owner, const CString& name, std::int32_t lane0, std::int32_t lane1, std::int32_t lane2, std::int32_t lane3);

    std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const override;
};
