#pragma once
// A trigger on input 0 asks the user for a file to open or save (input 2, non-zero or unlinked:
// open) with the filter, title, initial folder, file name and default extension of inputs 1, 3,
// 4, 5 and 6. OK keeps the full path as an undoable choice and sends output 0 then 1; Cancel
// sends output 2. The path is not stored with the schematic.
#include "core/CInst.h"

class CInstFileDialog final : public CInst {
public:
    using CInst::CInst;

    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    CStateData* GetStateData() override;
    void SetStateData(CStateData* state) override;

    const CString& GetPath() const { return m_path; }

private:
    CString m_path;
};
