#pragma once
// Lists the entries of a folder that match a pattern ("folder\*.wav"): a trigger on input 1 searches
// and fires outputs 0, 1 and 2, each with a new id, also when nothing matched. Output 0 is the name
// list (as a String, each name followed by a line end), output 1 the count.
#include <vector>

#include "core/CInst.h"

class CInstFindFiles final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    std::vector<CString> m_names;
};
