/*
 * Lists the component with its engine so that NotifyEditorOpen can reach it. A change of the
 * editor state is stored in the session first and then sent to each listed component, whose
 * receivers pull the state back through R2L_GetBoolean. Stop and DetachLinks end the listing,
 * Start and ReattachLinks renew it.
 */
#include "core/CInstVSTEditorOpen.h"

#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"

CInstVSTEditorOpen::CInstVSTEditorOpen(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // During construction a virtual call would not reach a subclass anyway; naming the class makes
    // that plain.
    CInstVSTEditorOpen::Start();
    RegisterWithModule();
}

CInstVSTEditorOpen::~CInstVSTEditorOpen() {
    if (CSynth* synth = GetSynth()) synth->Listeners().RemoveEditorOpenComponent(this);
    UnregisterFromModule();
}

void CInstVSTEditorOpen::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstVSTEditorOpen::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstVSTEditorOpen::Stop() {
    if (CSynth* synth = GetSynth()) synth->Listeners().RemoveEditorOpenComponent(this);
}

void CInstVSTEditorOpen::Start() {
    if (CSynth* synth = GetSynth()) synth->Listeners().AddEditorOpenComponent(this);
}

bool CInstVSTEditorOpen::R2L_GetBoolean(TriggerId, WORD) {
    CSynth* synth = GetSynth();
    return synth && synth->Session().IsEditorOpen();
}

void CInstVSTEditorOpen::SendChange(TriggerId id) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void NotifyEditorOpen(CSynth* synth, bool open) {
    if (!synth || synth->Session().IsEditorOpen() == open) return;
    // One id serves all components, so the whole change counts as one event.
    const TriggerId id = synth->NextTriggerId();
    // Set before sending: a receiver that pulls the state during Send must get the new one.
    synth->Session().SetEditorOpen(open);
    // A receiver may stop a component: walk a copy.
    const std::vector<CInstVSTEditorOpen*> components = synth->Listeners().GetEditorOpenComponents();
    for (CInstVSTEditorOpen* component : components) component->SendChange(id);
}
