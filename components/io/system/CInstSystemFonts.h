#pragma once
// The installed font families, sorted, each once, as the drawing components know them; read on the
// first pull after construction or a trigger.
#include <vector>

#include "core/CInst.h"

class CInstSystemFonts final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

private:
    std::vector<CString> m_names;
};
