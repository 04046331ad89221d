#include "core/SynthSessionState.h"

#include "core/ProcessGlobals.h"
#include "platform/FileUtils.h"

CString SynthSessionState::GetSchematicFolder() {
    if (IsExportedRunMode()) return GetOwnModuleFolder();
    if (!m_schematicPath.IsEmpty()) return GetFolderPart(m_schematicPath);
    return GetApplicationFolder();
}
