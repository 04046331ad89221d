#pragma once
// The view area's width (output 0) and height (output 1), 0 without one; both outputs fire when
// the area changes.
#include "core/CInst.h"

class CInstViewSize final : public CInst {
public:
    using CInst::CInst;

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
};
