#pragma once
// Saves the programs of the presets linked to output 0 as a program file (the current program)
// or a bank file (all programs).
#include <cstdint>
#include <vector>

#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetSave : public CInstPresetStorage {
public:
    static constexpr std::int16_t kTypeId = 1164;
    using CInstPresetStorage::CInstPresetStorage;

    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    bool SaveFile(const CString& path, std::vector<CString>& names, bool oneProgram, const CString& id,
                  std::int32_t version);
};
