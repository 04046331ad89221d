/*
 * Keeps a stream sink on the engine's list of stream end points and forwards the compile, offset
 * and data calls to its own R2L passes at index 0. m_registered records whether it is on the list,
 * so registering or unregistering twice has no further effect.
 */
#include "stream/CInstStreamValueEndPoint.h"

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"

CInstStreamValueEndPoint::~CInstStreamValueEndPoint() { UnregisterEndPoint(); }

void CInstStreamValueEndPoint::RegisterEndPoint() {
    IComponentEngine* synth = GetEngine();
    if (!synth || m_registered) return;
    synth->Listeners().AddStreamEndPoint(this);
    m_registered = true;
}

void CInstStreamValueEndPoint::UnregisterEndPoint() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !m_registered) return;
    synth->Listeners().RemoveStreamEndPoint(this);
    m_registered = false;
}

void CInstStreamValueEndPoint::Start() {
    CInstStreamBase::Start();
    RegisterEndPoint();
}

// Mirrors Start in reverse: the end point leaves the list before the base class stops.
void CInstStreamValueEndPoint::Stop() {
    UnregisterEndPoint();
    CInstStreamBase::Stop();
}

bool CInstStreamValueEndPoint::L2R_StreamIsActive(TriggerId, WORD) { return true; }

// Without an engine the request is dropped.
void CInstStreamValueEndPoint::L2R_StreamReLink(TriggerId passId, WORD) {
    if (IComponentEngine* synth = GetEngine()) synth->RelinkAudioOutput(passId);
}

void CInstStreamValueEndPoint::Compile(TriggerId passId, int stage, char* code, int* writePosition) {
    R2L_Compile(passId, stage, code, writePosition, 0);
}

void CInstStreamValueEndPoint::AllocateOffsets(TriggerId passId, int* offset) { R2L_AllocateOffsets(passId, offset, 0); }

void CInstStreamValueEndPoint::InitData(TriggerId passId, CMonoSoundProcess* process) {
    R2L_InitData(passId, process, 0);
}
