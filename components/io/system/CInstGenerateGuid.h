#pragma once
// A GUID text ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"): made on construction and on every trigger,
// stored with the schematic, so a loaded one keeps its GUID until the next trigger.
#include "core/CInst.h"

class CInstGenerateGuid final : public CInst {
public:
    CInstGenerateGuid(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    CString m_guid;
};
