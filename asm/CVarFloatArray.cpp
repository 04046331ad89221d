/*
 * Ties the shared array body to float, whose kind also selects the older record layouts in Load.
 */
#include "asm/CVarFloatArray.h"

CVarFloatArray::CVarFloatArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length)
    : CVarArray(owner, name, CVarKindFloatArray, length) {}

std::unique_ptr<CVar> CVarFloatArray::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarFloatArray>(target, GetName(), GetLength()));
}
