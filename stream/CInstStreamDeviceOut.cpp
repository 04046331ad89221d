/*
 * Ends a stream section at a device and counts as active only while a device row is selected. A
 * stream relink rebuilds the section's code, runs its init code and then triggers output 0, whose
 * string is the listing. An ordinary relink only sends the Mono type up through the inputs.
 */
#include "stream/CInstStreamDeviceOut.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "stream/DeviceOutputListing.h"

CInstStreamDeviceOut::CInstStreamDeviceOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstOptionSelector(typeId, synth, parent, x, y) {
    m_connectionLine = 0;
    m_outlineColour = 0xff8080ff;
    m_selectedFill = 0xff000080;
    m_rowsOnLeft = 0;
}

void CInstStreamDeviceOut::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstStreamDeviceOut::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstStreamDeviceOut::SendTrigger(TriggerId id) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

CString CInstStreamDeviceOut::R2L_GetString(TriggerId id, WORD) {
    return DeviceOutputListing(*this, *this, GetSelectedIndex() >= 0, id);
}

void CInstStreamDeviceOut::L2R_StreamReLink(TriggerId passId, WORD) {
    IComponentEngine* synth = GetEngine();
    if (!synth || GetSelectedIndex() < 0 || synth->GetUpdateDepth() > 0 || passId == m_relinkPass) return;
    // The stamp is set only after the tests pass, so a call turned away during an update can still
    // rebuild later in the same pass.
    m_relinkPass = passId;
    {
        // The inner block releases the mutex before the trigger goes out, so receivers do not run
        // under this lock.
        CSingleLock audio(&AudioMutex, true);
        BuildCode(passId);
        RunInitCode();
    }
    SendTrigger(synth->GetTriggerCounter());
}

void CInstStreamDeviceOut::L2R_ReLink(TriggerId id, WORD) {
    // The same id can arrive through more than one input; repeats end here.
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    const TriggerId next = NextTriggerId();
    for (const auto& input : m_inputs) input->R2L_SetInOutType(next, kMono);
}

bool CInstStreamDeviceOut::L2R_StreamIsActive(TriggerId, WORD) { return GetSelectedIndex() >= 0; }
