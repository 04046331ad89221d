#pragma once
// Lists the names of the presets linked to output 0, one a line, in the order of chunks and
// tables or, with input 0 set, in the order of host parameters.
#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetShowOrder : public CInstPresetStorage {
public:
    static constexpr std::int16_t kTypeId = 1161;
    using CInstPresetStorage::CInstPresetStorage;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};
