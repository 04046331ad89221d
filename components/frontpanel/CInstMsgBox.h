#pragma once
// A trigger on input 0 shows a message box over the schematic window: text, caption (the product
// name when empty and unlinked), icon 1 to 4 (information, question, warning, error) and buttons
// (1 OK and Cancel, 2 Yes and No, else OK). Output 0 then tells whether the user confirmed (OK or
// Yes). Without a schematic window no box shows and the answer is "not confirmed".
#include "core/CInst.h"

class CInstMsgBox final : public CInst {
public:
    using CInst::CInst;

    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

    int GetResult() const { return m_result; }

private:
    int m_result = 1;
};
