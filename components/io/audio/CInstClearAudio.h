#pragma once
// A trigger recompiles the engine's stream code: the pre-compile listeners are told, then the code
// is built once.
#include "core/CInst.h"

class CInstClearAudio final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
