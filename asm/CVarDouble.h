#pragma once
// A scalar variable of four double lanes, side by side at its data offset.
#include <array>
#include <cstdint>

#include "asm/CVar.h"

class CVarDouble : public CVar {
public:
    CVarDouble(CompiledCodeUnit* owner, const CString& name, double lane0, double lane1, double lane2, double lane3);

    std::int32_t GetElementSize() const override { return 8; }
    double GetLane(int lane) const { return m_lanes[static_cast<std::size_t>(lane & 3)]; }

private:
    std::array<double, 4> m_lanes;
};
