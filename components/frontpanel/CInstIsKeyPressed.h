#pragma once
// Whether a key is down when the output is read: the key is a virtual-key number, "Ctrl",
// "Shift", "Alt" or the character that types it with Shift on a US layout (so letters of either
// case). A trigger on any input passes on with its id so that receivers read the state again.
#include "core/CInst.h"

class CInstIsKeyPressed final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

    // The virtual key a key text names; 0 for none.
    static int KeyOfText(const CString& text);
};
