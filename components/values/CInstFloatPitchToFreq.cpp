/*
 * Turns a pulled pitch into a frequency per sample and keeps consumers in step with the engine's
 * rate. Values are computed in Compute during a pull; a rate change only sends a new trigger. The
 * constructor, Start, Stop and the link hooks all register through Listen, whose flag mirrors the
 * registration.
 */
#include "components/values/CInstFloatPitchToFreq.h"

#include <cmath>

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"

CInstFloatPitchToFreq::CInstFloatPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstFloatOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {
    Listen(true);
    OnSampleRateChanged();
    RegisterWithModule();
}

CInstFloatPitchToFreq::~CInstFloatPitchToFreq() {
    Listen(false);
    UnregisterFromModule();
}

void CInstFloatPitchToFreq::Start() {
    CInstFloatOperator::Start();
    Listen(true);
    OnSampleRateChanged();
}

void CInstFloatPitchToFreq::Stop() {
    Listen(false);
    CInstFloatOperator::Stop();
}

void CInstFloatPitchToFreq::DetachLinks() {
    CInstFloatOperator::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstFloatPitchToFreq::ReattachLinks() {
    CInstFloatOperator::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstFloatPitchToFreq::OnSampleRateChanged() { SendOn(NextTriggerId()); }

float CInstFloatPitchToFreq::Compute(TriggerId id) {
    IComponentEngine* synth = GetEngine();
    const float rate = synth ? synth->GetSampleRate() : 44100.0f;
    // Pitch 69 gives 2^(12 / 12) * 440 = 880, which at a rate of 44100 is about 0.01995.
    return std::pow(2.0f, (PullFloat(0, id) - 57.0f) / 12.0f) * 440.0f / rate;
}

void CInstFloatPitchToFreq::Listen(bool on) {
    IComponentEngine* synth = GetEngine();
    // The constructor and Start both ask to listen; the second request ends here instead of
    // registering twice.
    if (!synth || on == m_listening) return;
    if (on)
        synth->Listeners().AddSampleRateListener(this);
    else
        synth->Listeners().RemoveSampleRateListener(this);
    m_listening = on;
}
