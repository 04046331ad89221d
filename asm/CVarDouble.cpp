#include "asm/CVarDouble.h"

CVarDouble::CVarDouble(CompiledCodeUnit* owner, const CString& name, double lane0, double lane1, double lane2, double lane3)
    : CVar(owner, name, CVarKindDouble), m_lanes{lane0, lane1, lane2, lane3} {}
