#pragma once
// Loads a program file (one program) or a bank file (all programs) into the presets linked to
// output 0 when its header names the plug-in id and a version within the accepted window.
#include <cstdint>

#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetLoad : public CInstPresetStorage {
public:
    static constexpr std::int16_t kTypeId = 1163;
    using CInstPresetStorage::CInstPresetStorage;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

    const CString& GetText() const { return m_text; }
    std::int32_t GetFileVersion() const { return m_fileVersion; }

private:
    // True when the file was read; program is the bank's current program, -1 otherwise.
    bool LoadFile(const CString& path, bool oneProgram, const CString& id, std::int32_t lowest,
                  std::int32_t highest, std::int32_t& program);

    CString m_text;
    std::int32_t m_fileVersion = 0;
};
