#pragma once
// Paints one pixel of another component's bitmap: a trigger on input 4 sets the pixel at x
// (input 1), y (input 2) of the bitmap of input 0 to the colour of input 3. Nothing is sent; what
// shows the bitmap sees the change when it next draws.
#include "core/CInst.h"

class CInstSetPixel final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
