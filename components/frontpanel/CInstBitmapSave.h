#pragma once
// Writes a bitmap to a file: a trigger on input 2 saves the bitmap of input 0 to the path of
// input 1 in the save format of input 3, making the missing folders first, and sends output 0. A
// save that fails leaves the old file as it was and says nothing.
#include "core/CInst.h"

class CInstBitmapSave final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
