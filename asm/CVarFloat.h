#pragma once
// A scalar variable of four float lanes, side by side at its data offset.
#include <array>
#include <cstdint>

#include "asm/CVar.h"

class CVarFloat : public CVar {
public:
    CVarFloat(CompiledCodeUnit* owner, const CString& name, float lane0, float lane1, float lane2, float lane3);

    std::int32_t GetElementSize() const override { return 4; }
    float GetLane(int lane) const { return m_lanes[static_cast<std::size_t>(lane & 3)]; }

private:
    std::array<float, 4> m_lanes;
};
