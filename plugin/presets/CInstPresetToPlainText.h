#pragma once
// Writes the programs of the presets linked to output 0 as a preset text table.
#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetToPlainText : public CInstPresetStorage {
public:
    static constexpr std::int16_t kTypeId = 1160;
    using CInstPresetStorage::CInstPresetStorage;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};
