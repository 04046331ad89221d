#pragma once
// Reads a preset text table into the presets linked to output 0 and selects the program again.
#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetFromPlainText : public CInstPresetStorage {
public:
    static constexpr std::int16_t kTypeId = 1159;
    using CInstPresetStorage::CInstPresetStorage;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

    // The program names read, one a line.
    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};
