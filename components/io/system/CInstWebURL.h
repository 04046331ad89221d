#pragma once
// Opens the web address of input 0 in the default browser on a trigger on input 1; nothing is sent.
#include "core/CInst.h"

class CInstWebURL final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
};
