/*
 * Cuts the session's current path on each pull and keeps no copy, so a pull after a path change
 * gives the new parts. Without an engine the text is empty.
 */
#include "components/io/system/CInstSchematicFolder.h"

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "platform/FileUtils.h"

CInstSchematicFolder::CInstSchematicFolder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Without this entry OnLoaded would not announce the path after a load.
    AddToAfterLoadList();
}

// One id for both, so a component reading both is evaluated once.
void CInstSchematicFolder::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (std::size_t i = 0; i < GetOutputCount(); ++i)
        if (CConnectorOut* out = OutputAt(static_cast<int>(i))) out->Send(id);
}

CString CInstSchematicFolder::R2L_GetString(TriggerId, WORD index) {
    IComponentEngine* engine = GetEngine();
    if (!engine) return CString();
    const CString& path = engine->Session().GetSchematicPath();
    // Any index but 0 gives the file name.
    return index == 0 ? GetFolderPart(path) : GetFileNamePart(path);
}
