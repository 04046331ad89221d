/*
 * Picks the folder the schematic or exported library belongs to, and lets a loader advance its
 * progress and learn of a cancel in one call.
 */
#include "core/SynthSessionState.h"

#include "core/ILoadProgress.h"
#include "core/ProcessGlobals.h"
#include "platform/FileUtils.h"

CString SynthSessionState::GetSchematicFolder() {
    if (IsExportedRunMode()) return m_libraryPath.IsEmpty() ? GetOwnModuleFolder() : GetFolderPart(m_libraryPath);
    if (!m_schematicPath.IsEmpty()) return GetFolderPart(m_schematicPath);
    return GetApplicationFolder();
}

bool SynthSessionState::StepLoadProgress() {
    if (!m_loadProgress) return true;
    // Asked before stepping, so a cancelled load steps no further.
    if (m_loadProgress->IsCancelled()) return false;
    m_loadProgress->Step(false);
    return true;
}

bool SynthSessionState::IsLoadCancelled() const { return m_loadProgress && m_loadProgress->IsCancelled(); }
