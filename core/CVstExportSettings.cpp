/*
 * Builds the VST 2 target path from the stored folder and name.
 */
#include "core/CVstExportSettings.h"

#include "platform/FileUtils.h"

CString CVstExportSettings::GetTargetPath(const CString& suffix) const {
    return MakeExportTargetPath(m_folder, m_name, suffix, ".so");
}
