/*
 * Works the folder out on every pull and stores nothing, so a trigger only tells receivers to pull
 * again. The constructor enlists the component for OnLoaded, which sends the one trigger that has
 * no incoming id.
 */
#include "components/io/system/CInstPluginFolder.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "platform/FileUtils.h"
#include "platform/RunMode.h"

CInstPluginFolder::CInstPluginFolder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstPluginFolder::OnLoaded() {
    if (CConnectorOut* out = OutputAt(0)) out->Send(NextTriggerId());
}

void CInstPluginFolder::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    if (CConnectorOut* out = OutputAt(0)) out->Send(id);
}

CString CInstPluginFolder::R2L_GetString(TriggerId id, WORD) {
    // In an exported module input 0 is not consulted, even when it is linked.
    if (IsExportedRunMode()) {
        IComponentEngine* engine = GetEngine();
        return engine ? engine->Session().GetSchematicFolder() : GetOwnModuleFolder();
    }
    // The pull goes upstream under the caller's id.
    if (ConnectorHasLinks(0))
        if (CConnectorIn* in = InputAt(0)) return in->R2L_GetString(id);
    return GetPreferences().m_vst64.m_folder;
}
