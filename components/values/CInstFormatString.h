#pragma once
// A number as text by a printf-style format, in the C locale. The format may hold one numeric
// conversion (flags, width and precision; no '*'), of a float kind for a Float source and of an
// integer kind for any other, which then gets the value truncated; any other format gives the empty
// text, so a format from outside never reads an argument that is not there. The result is kept
// until a trigger; it may be pulled from another thread than the one that triggers.
#include "core/CInst.h"
#include "platform/win32/Sync.h"

class CInstFormatString final : public CInst {
public:
    enum Input { kValue, kFormat };

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    // Fills the kept result when it is empty; with the mutex held.
    const CString& Result(TriggerId id);

    CMutex m_resultMutex;
    CString m_result;
};
