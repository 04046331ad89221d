#pragma once
// A line break as the system writes it: carriage return and line feed.
#include "core/CInst.h"

class CInstStringNewLine final : public CInst {
public:
    using CInst::CInst;

    CString R2L_GetString(TriggerId, WORD) override { return "\r\n"; }
};
