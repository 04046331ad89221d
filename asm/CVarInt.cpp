/*
 * Ties the four-lane scalar to int32; Clone hands the target unit and the current lane values to
 * the constructor, then calls FinishClone.
 */
#include "asm/CVarInt.h"

CVarInt::CVarInt(CompiledCodeUnit* owner, const CString& name, std::int32_t lane0, std::int32_t lane1, std::int32_t lane2, std::int32_t lane3)
    : CVarScalar(owner, name, CVarKindInt, lane0, lane1, lane2, lane3) {}

std::unique_ptr<CVar> CVarInt::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarInt>(target, GetName(), m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]));
}
