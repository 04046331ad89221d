/*
 * Writes the open schematic to its recovery path, making the folder first. The document is asked
 * for anew on each save, since another may be open by then.
 */
#include "app/RecoveryFile.h"

#include "app/SchematicDocument.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"

bool RecoveryFile::Save() {
    m_lastError.Empty();
    SchematicDocument* document = m_document ? m_document() : nullptr;
    if (!document) {
        m_lastError = "No schematic is open.";
        return false;
    }
    const CString path = document->GetRecoveryPath();
    if (!qm::EnsureFolderExists(GetFolderPart(path))) {
        m_lastError = "The recovery folder cannot be made.";
        return false;
    }
    return document->WriteTo(path, m_lastError);
}
