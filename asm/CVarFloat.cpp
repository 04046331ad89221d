/*
 * Ties the four-lane scalar to float; Clone starts the new object from the present lane values,
 * not the original ones.
 */
#include "asm/CVarFloat.h"

CVarFloat::CVarFloat(CompiledCodeUnit* owner, const CString& name, float lane0, float lane1, float lane2, float lane3)
    : CVarScalar(owner, name, CVarKindFloat, lane0, lane1, lane2, lane3) {}

std::unique_ptr<CVar> CVarFloat::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarFloat>(target, GetName(), m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]));
}
