/*
 * Ties the shared array body to int32; a clone gets its length first, then its remaining state
 * from FinishClone.
 */
#include "asm/CVarIntArray.h"

CVarIntArray::CVarIntArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length)
    : CVarArray(owner, name, CVarKindIntArray, length) {}

std::unique_ptr<CVar> CVarIntArray::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarIntArray>(target, GetName(), GetLength()));
}
