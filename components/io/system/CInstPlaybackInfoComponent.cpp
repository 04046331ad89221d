/*
 * Puts the component on the listener list of each of its kinds and registers it with its module.
 * Stop and Start change only the listening, while DetachLinks and ReattachLinks change the
 * registration as well.
 */
#include "components/io/system/CInstPlaybackInfoComponent.h"

#include "core/CConnectorOut.h"
#include "core/PlaybackInfo.h"

CInstPlaybackInfoComponent::CInstPlaybackInfoComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                       WORD x, WORD y, std::initializer_list<int> kinds)
    : CInst(typeId, synth, parent, x, y), m_kinds(kinds) {
    m_playbackSynth = synth;
    Listen();
    RegisterWithModule();
}

CInstPlaybackInfoComponent::~CInstPlaybackInfoComponent() {
    // The lists hold a pointer to this object, so it must be off them before it is gone.
    StopListening();
    UnregisterFromModule();
}

void CInstPlaybackInfoComponent::Stop() {
    // Listening ends before the base class stops and, in Start, resumes only after the base class
    // has started.
    StopListening();
    CInst::Stop();
}

void CInstPlaybackInfoComponent::Start() {
    CInst::Start();
    Listen();
}

void CInstPlaybackInfoComponent::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstPlaybackInfoComponent::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstPlaybackInfoComponent::SendOn(int output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstPlaybackInfoComponent::Listen() {
    for (int kind : m_kinds) AddPlaybackInfoListener(kind, this);
}

void CInstPlaybackInfoComponent::StopListening() {
    for (int kind : m_kinds) RemovePlaybackInfoListener(kind, this);
}
