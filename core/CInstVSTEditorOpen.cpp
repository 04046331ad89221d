#include "core/CInstVSTEditorOpen.h"

#include <algorithm>

#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/ListenerRegistry.h"

CInstVSTEditorOpen::CInstVSTEditorOpen(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    CInstVSTEditorOpen::Start();
    RegisterWithModule();
}

CInstVSTEditorOpen::~CInstVSTEditorOpen() {
    if (CSynth* synth = GetSynth()) {
        auto& list = synth->EditorOpenComponents();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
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
    if (CSynth* synth = GetSynth()) {
        auto& list = synth->EditorOpenComponents();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void CInstVSTEditorOpen::Start() {
    // Listed once: a start while listed would send every change twice.
    if (CSynth* synth = GetSynth()) AddOnce(synth->EditorOpenComponents(), this);
}

bool CInstVSTEditorOpen::R2L_GetBoolean(TriggerId, WORD) {
    CSynth* synth = GetSynth();
    return synth && synth->EditorOpen();
}

void CInstVSTEditorOpen::SendChange(TriggerId id) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void NotifyEditorOpen(CSynth* synth, bool open) {
    if (!synth || synth->EditorOpen() == open) return;
    const TriggerId id = ++synth->TriggerCounter();
    synth->EditorOpen() = open;
    // A receiver may stop a component: walk a copy.
    const std::vector<CInstVSTEditorOpen*> components = synth->EditorOpenComponents();
    for (CInstVSTEditorOpen* component : components) component->SendChange(id);
}
