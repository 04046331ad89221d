#include "asm/CVarFloat.h"

CVarFloat::CVarFloat(CompiledCodeUnit* owner, const CString& name, float lane0, float lane1, float lane2, float lane3)
    : CVar(owner, name, CVarKindFloat), m_lanes{lane0, lane1, lane2, lane3} {}
