#pragma once
// Leaves the editor's focus mode: a trigger on input 0 closes the application's main window while
// the focus-mode flag is set; otherwise, and outside the editor, nothing happens.
#include "core/CInst.h"

class CInstFocusMode final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
