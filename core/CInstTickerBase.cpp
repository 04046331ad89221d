/*
 * Keeps a component subscribed to the central ticker of its period, which drives Tick.
 * Construction, Start and ReattachLinks subscribe; Stop, DetachLinks, destruction and the engine's
 * closing notice unsubscribe. These calls can overlap, so subscribing checks for an existing entry
 * and unsubscribing may find none.
 */
#include "core/CInstTickerBase.h"

#include <algorithm>

#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"

template <int N>
CInstTickerBase<N>::CInstTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_closeSynth(synth) {
    RegisterWithModule();
    RegisterCloseListener();
    Subscribe();
}

template <int N>
CInstTickerBase<N>::~CInstTickerBase() {
    Unsubscribe();
    UnregisterCloseListener();
    UnregisterFromModule();
}

template <int N>
void CInstTickerBase<N>::DetachLinks() {
    // Named with its class, so an override of Stop in a subclass is not run from here; the
    // subclass does its own part in its DetachLinks.
    CInstTickerBase::Stop();
    UnregisterCloseListener();
    UnregisterFromModule();
    CInst::DetachLinks();
}

template <int N>
void CInstTickerBase<N>::ReattachLinks() {
    CInst::ReattachLinks();
    CInstTickerBase::Start();
    RegisterCloseListener();
    RegisterWithModule();
}

template <int N>
void CInstTickerBase<N>::Stop() {
    Unsubscribe();
}

template <int N>
void CInstTickerBase<N>::Start() {
    Subscribe();
}

template <int N>
void CInstTickerBase<N>::OnAboutToClose() { Unsubscribe(); }

template <int N>
void CInstTickerBase<N>::Tick() {
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

template <int N>
void CInstTickerBase<N>::Subscribe() {
    CSynth* synth = GetSynth();
    if (!synth) return;
    this->m_tickerSynth = synth;
    // A start while already running (made with an engine, then started) must not double the rate.
    auto& ticker = IWindowsTicker<N>::GetCentralTicker();
    const auto& subscribers = ticker.GetSubscribers();
    if (std::find(subscribers.begin(), subscribers.end(), this) == subscribers.end()) ticker.Subscribe(this);
}

template <int N>
void CInstTickerBase<N>::Unsubscribe() {
    IWindowsTicker<N>::GetCentralTicker().Unsubscribe(this);
}

template <int N>
void CInstTickerBase<N>::RegisterCloseListener() {
    // Uses the engine given at construction, so adding and removing address the same registry
    // whatever GetSynth answers later.
    if (m_closeSynth) m_closeSynth->Listeners().AddAboutToCloseListener(this);
}

template <int N>
void CInstTickerBase<N>::UnregisterCloseListener() {
    if (m_closeSynth) m_closeSynth->Listeners().RemoveAboutToCloseListener(this);
}

// The member bodies are visible only in this source, so another period needs its own line here or
// it will not link.
template class CInstTickerBase<10>;
template class CInstTickerBase<25>;
template class CInstTickerBase<40>;
