#pragma once
// A scalar variable of four int32 lanes, side by side at its data offset.
#include <array>
#include <cstdint>

#include "asm/CVar.h"

class CVarInt : public CVar {
public:
    CVarInt(CompiledCodeUnit* owner, const CString& name, std::int32_t lane0, std::int32_t lane1, std::int32_t lane2, std::int32_t lane3);

    std::int32_t GetElementSize() const override { return 4; }
    std::int32_t GetLane(int lane) const { return m_lanes[static_cast<std::size_t>(lane & 3)]; }

private:
    std::array<std::int32_t, 4> m_lanes;
};
