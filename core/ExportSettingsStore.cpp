/*
 * Keeps two independent maps of export settings, both keyed by the module's address.
 */
#include "core/ExportSettingsStore.h"

ExportSettingsStore::ExeExportSettingsPair* ExportSettingsStore::FindExeExportSettings(CInstCustom* module) {
    auto entry = m_exeExportSettings.find(module);
    // Points into the map: a later store for this module changes what the caller sees, and
    // forgetting the module leaves the pointer dangling. Entries of other modules do not affect
    // it.
    return entry == m_exeExportSettings.end() ? nullptr : &entry->second;
}

void ExportSettingsStore::StoreExeExportSettings(CInstCustom* module, const ExeExportSettingsPair& settings) {
    m_exeExportSettings[module] = settings;
}

// Does nothing for a module without an entry. An entry left behind would be found by a new module
// created at the same address.
void ExportSettingsStore::ForgetExeExportSettings(CInstCustom* module) { m_exeExportSettings.erase(module); }

CVstExportSettingsSet* ExportSettingsStore::FindVstExportSettings(CInstCustom* module) {
    auto entry = m_vstExportSettings.find(module);
    return entry == m_vstExportSettings.end() ? nullptr : &entry->second;
}

void ExportSettingsStore::StoreVstExportSettings(CInstCustom* module, const CVstExportSettingsSet& settings) {
    m_vstExportSettings[module] = settings;
}

void ExportSettingsStore::ForgetVstExportSettings(CInstCustom* module) { m_vstExportSettings.erase(module); }
