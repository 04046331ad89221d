#pragma once
// The network adapters' physical addresses, "XX-XX-XX-XX-XX-XX" comma-separated, each once, read on
// each trigger; "Not Supported" when the adapters cannot be listed.
#include "core/CInst.h"

class CInstMAC final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    CString m_addresses;
};
