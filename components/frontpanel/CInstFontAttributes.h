#pragma once
// A font (input 0) taken apart: output 0 its family, 1 its size in grid units, 2 its style as
// words. Read on the first pull and then only when a trigger arrives, which goes on to all three
// outputs; between triggers the outputs keep the last read.
#include "core/GraphicsValueDescs.h"
#include "core/CInst.h"

class CInstFontAttributes final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    void Read(TriggerId id);
    void ReadOnce(TriggerId id);

    FontDesc m_font{CString(), 1.0f, 0};  // an empty family: not read yet
};
