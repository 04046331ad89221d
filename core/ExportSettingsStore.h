#pragma once
// The export settings the engine keeps per module, as copies. GUI thread only; a module forgets
// its entries when it goes.
#include <map>
#include <utility>

#include "core/CExeExportSettings.h"
#include "core/CVstExportSettingsSet.h"

class CInstCustom;

class ExportSettingsStore {
public:
    // 32-bit, then 64-bit.
    using ExeExportSettingsPair = std::pair<CExeExportSettings, CExeExportSettings>;

    ExeExportSettingsPair* FindExeExportSettings(CInstCustom* module);
    void StoreExeExportSettings(CInstCustom* module, const ExeExportSettingsPair& settings);
    void ForgetExeExportSettings(CInstCustom* module);
    CVstExportSettingsSet* FindVstExportSettings(CInstCustom* module);
    void StoreVstExportSettings(CInstCustom* module, const CVstExportSettingsSet& settings);
    void ForgetVstExportSettings(CInstCustom* module);

private:
    std::map<CInstCustom*, ExeExportSettingsPair> m_exeExportSettings;
    std::map<CInstCustom*, CVstExportSettingsSet> m_vstExportSettings;
};
