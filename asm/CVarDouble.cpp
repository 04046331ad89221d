/*
 * Ties the four-lane scalar to double; Clone passes the current lane values to a new object owned
 * by the target unit.
 */
#include "asm/CVarDouble.h"

CVarDouble::CVarDouble(CompiledCodeUnit* owner, const CString& name, double lane0, double lane1, double lane2, double lane3)
    : CVarScalar(owner, name, CVarKindDouble, lane0, lane1, lane2, lane3) {}

std::unique_ptr<CVar> CVarDouble::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarDouble>(target, GetName(), m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]));
}
