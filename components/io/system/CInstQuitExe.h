#pragma once
// Ends a stand-alone program through its frame; without one (the editor, a plug-in, this
// system's exported program) nothing happens.
#include "core/CInst.h"

class CInstQuitExe final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
