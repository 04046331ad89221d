#pragma once
// A trigger on input 0 asks the user for a folder, with the title of input 1 and the initial
// folder of input 2. OK keeps it as an undoable choice and sends output 0 then 1; Cancel sends
// output 2. The folder is not stored with the schematic.
#include "core/CInst.h"

class CInstFolderDialog final : public CInst {
public:
    using CInst::CInst;

    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    CStateData* GetStateData() override;
    void SetStateData(CStateData* state) override;

    const CString& GetFolder() const { return m_folder; }

private:
    CString m_folder;
};
