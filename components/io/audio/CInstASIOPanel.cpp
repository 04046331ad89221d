/*
 * Opens the ASIO control panel on a trigger and reports through its output whether an ASIO device
 * is there. Both use the same HasAsioDevice test, so a trigger does nothing while the output reads
 * false or there is no engine.
 */
#include "components/io/audio/CInstASIOPanel.h"

#include "components/io/audio/AudioStateNotice.h"
#include "core/CConnectorOut.h"
#include "core/IStandaloneAudio.h"
#include "stream/AsioDriverLayer.h"

void CInstASIOPanel::L2R_TriggerId(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    if (engine && engine->AudioDevices().HasAsioDevice()) ShowAsioControlPanel();
}

bool CInstASIOPanel::R2L_GetBoolean(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    return engine && engine->AudioDevices().HasAsioDevice();
}

bool CInstASIOPanel::TriggersOnLinkChange(WORD) { return false; }

void CInstASIOPanel::OnAudioStateChanged() {
    AssertInAudioStateNotice(GetEngine());
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
