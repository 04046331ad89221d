#pragma once
// Sends the hexadecimal text of input 0 as one SysEx block on a trigger of input 1, framed by
// F0 and F7 whether or not the text carries them.
#include <memory>

#include "core/CInst.h"

class CInstMidiStringToSysex : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The block of the text: at least F0 F7. A pair that is no hexadecimal number repeats the
    // byte before it.
    static std::unique_ptr<BYTE[]> ParseSysex(const CString& text, std::uint32_t& length);
};
