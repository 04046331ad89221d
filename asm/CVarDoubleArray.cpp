/*
 * Ties the shared array body to double; Clone repeats name and length, and FinishClone copies the
 * fill settings.
 */
#include "asm/CVarDoubleArray.h"

CVarDoubleArray::CVarDoubleArray(CompiledCodeUnit* owner, const CString& name, std::int32_t length)
    : CVarArray(owner, name, CVarKindDoubleArray, length) {}

std::unique_ptr<CVar> CVarDoubleArray::Clone(CompiledCodeUnit* target) const {
    return FinishClone(std::make_unique<CVarDoubleArray>(target, GetName(), GetLength()));
}
