/*
 * Keeps a pointer to the engine's current frame position for stream code to read. Construction and
 * Start register for changes of the main sound process and aim the pointer; each change aims it
 * again, and Stop sends it back to a constant zero.
 */
#include "stream/CInstStreamFramePosition.h"

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/IAudioOutputProcessing.h"

namespace {
const float kNoFramePosition = 0.0f;
}

CInstStreamFramePosition::CInstStreamFramePosition(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y, const char* key, const char* text)
    : CInstStreamBase(typeId, synth, parent, x, y), m_framePosition(&kNoFramePosition) {
    // Binds the address of the pointer, not its value, so Aim can redirect the running code
    // without binding again.
    if (ObtainCode(key, text)) BindConstant("p_sampleIndexAddress", &m_framePosition);
    CInstStreamBase::Start();
    Listen(true);
    Aim();
}

CInstStreamFramePosition::~CInstStreamFramePosition() { Listen(false); }

void CInstStreamFramePosition::Start() {
    CInstStreamBase::Start();
    Listen(true);
    Aim();
}

void CInstStreamFramePosition::Stop() {
    // Comes before the reset, so that no later notification aims the pointer back at a process.
    Listen(false);
    m_framePosition = &kNoFramePosition;
    CInstStreamBase::Stop();
}

void CInstStreamFramePosition::OnMainSoundProcessChanged() { Aim(); }

void CInstStreamFramePosition::Listen(bool on) {
    IComponentEngine* synth = GetEngine();
    // Construction and Start both ask to listen; the flag keeps the registration single.
    if (!synth || on == m_listening) return;
    if (on) {
        synth->Listeners().AddMainSoundProcessListener(this);
    } else {
        synth->Listeners().RemoveMainSoundProcessListener(this);
    }
    m_listening = on;
}

void CInstStreamFramePosition::Aim() {
    IComponentEngine* synth = GetEngine();
    CMonoSoundProcess* process = synth ? synth->GetMainSoundProcess() : nullptr;
    m_framePosition = process ? reinterpret_cast<const float*>(process->GetDataArea() + kDataFramePosition)
                              : &kNoFramePosition;
}
