#pragma once
// Bitmaps into a list: a trigger on input 2 puts a 32bppPARGB copy of the bitmap of input 0 (or
// null without one) at the index of input 1, then sends outputs 0 and 1.
#include "components/frontpanel/CInstBitmapList.h"

class CInstBitmapArray2 final : public CInstBitmapList {
public:
    using CInstBitmapList::CInstBitmapList;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
