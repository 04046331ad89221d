#include "core/CVstExportSettings.h"

#include "core/FileUtils.h"

CString CVstExportSettings::GetTargetPath(const CString& suffix) const {
    return MakeExportTargetPath(m_folder, m_name, suffix, ".so");
}
