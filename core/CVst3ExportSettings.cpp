#include "core/CVst3ExportSettings.h"

#include "platform/FileUtils.h"

CString CVst3ExportSettings::GetTargetPath(const CString& suffix) const {
    return MakeExportTargetPath(m_folder, m_name, suffix, ".vst3");
}
