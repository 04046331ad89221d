#pragma once
// Switches the window the schematic runs in to full screen and back: a stand-alone program's
// frame, else, in the editor, the application's main window (99005).
#include "core/CInst.h"

class CInstFullScreen final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
