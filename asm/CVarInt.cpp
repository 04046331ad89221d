#include "asm/CVarInt.h"

CVarInt::CVarInt(CompiledCodeUnit* owner, const CString& name, std::int32_t lane0, std::int32_t lane1, std::int32_t lane2, std::int32_t lane3)
    : CVar(owner, name, CVarKindInt), m_lanes{lane0, lane1, lane2, lane3} {}
