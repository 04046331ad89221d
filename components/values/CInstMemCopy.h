#pragma once
// Copies the bytes of one Mem value into another at a byte offset, in place, cut at the end of the
// destination. Sends nothing: the destination's owner is not told.
#include "core/CInst.h"

class CInstMemCopy : public CInst {
public:
    enum Input { kDestination, kOffset, kSource, kCopy };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
};
