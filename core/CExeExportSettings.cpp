/*
 * Builds the export path through MakeExportTargetPath, passing an empty last argument.
 */
#include "core/CExeExportSettings.h"

#include "platform/FileUtils.h"

CString CExeExportSettings::GetTargetPath(const CString& suffix) const {
    return MakeExportTargetPath(m_folder, m_name, suffix, "");
}
