#pragma once
// Bitmap files into a list: a trigger on input 2 reads the file named by input 0 into the entry
// at the index of input 1 (the file is not kept open), then sends outputs 0 and 1, also when the
// file does not exist.
#include "components/frontpanel/CInstBitmapList.h"

class CInstBitmapArray final : public CInstBitmapList {
public:
    using CInstBitmapList::CInstBitmapList;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
