#pragma once
// A string format (input 0) taken apart into words: output 0 its flags, 1 its alignment ("left",
// "center", "right"), 2 its line alignment ("top", "center", "bottom"). Read on the first pull and
// then only when a trigger arrives, which goes on to all three outputs; between triggers the
// outputs keep the last read.
#include "core/CInst.h"

class CInstStringFormatAttributes final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    void Read(TriggerId id);

    CString m_flags;
    CString m_alignment;  // empty: not read yet
    CString m_lineAlignment;
};
