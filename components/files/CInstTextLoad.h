#pragma once
// Reads a whole text file, as its bytes, into the string output when triggered; the path is
// resolved against the schematic's folder. A file that cannot be read leaves the text empty and
// sends nothing.
#include "core/CInst.h"

class CInstTextLoad : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    CString m_text;
};
