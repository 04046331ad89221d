#pragma once
// The serial number of the disk the system runs from (the low 32 bits of the root file system's
// UUID, upper-case hexadecimal), read on each trigger; empty when there is none. Output 0 fires
// either way.
#include "core/CInst.h"

class CInstHDSerial final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    CString m_serial;
};
