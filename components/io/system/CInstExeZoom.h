#pragma once
// Sets the zoom of the window the schematic runs in: a trigger on input 1 reads the step on input 0
// (0 to 6: 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2; any other step 0, passed on as it is). A stand-alone
// program's frame takes it; else, in the editor, the application's main window (99004).
#include <cstdint>

#include "core/CInst.h"

class CInstExeZoom final : public CInst {
public:
    using CInst::CInst;

    static float ZoomFactor(std::int32_t step);

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
