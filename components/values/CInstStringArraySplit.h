#pragma once
// A list cut in two at an index: the elements before it on output 0, those from it on on output 1;
// no list gives no list on either. Every trigger goes on to both outputs with a fresh id.
#include "core/CInst.h"

class CInstStringArraySplit final : public CInst {
public:
    enum Input { kList, kIndex };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

private:
    std::vector<CString> m_first;
    std::vector<CString> m_second;
};
