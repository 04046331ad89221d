#pragma once
// Output 0 reads whether its engine is inside an update bracket; it sends nothing, schematics pull it.
#include "core/CInst.h"

class CInstRedrawsSuspended final : public CInst {
public:
    using CInst::CInst;

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
};
