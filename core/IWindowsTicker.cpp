#include "core/IWindowsTicker.h"

#include <algorithm>

#include "core/CSynth.h"
#include "core/EnginePushLock.h"
#include "core/SynthWindowLink.h"

template <int N>
IWindowsTicker<N>::CentralTicker::~CentralTicker() {
    if (m_timer) StopWindowsTimer(m_timer.get());
}

template <int N>
void IWindowsTicker<N>::CentralTicker::Subscribe(IWindowsTicker* subscriber) {
    if (!m_timer) {
        m_timer = std::make_unique<WindowsTimerEntry>();
        StartWindowsTimer(m_timer.get(), N, this);
    }
    m_subscribers.push_back(subscriber);
}

template <int N>
void IWindowsTicker<N>::CentralTicker::Unsubscribe(IWindowsTicker* subscriber) {
    m_subscribers.erase(std::remove(m_subscribers.begin(), m_subscribers.end(), subscriber), m_subscribers.end());
    if (m_subscribers.empty() && m_timer) {
        StopWindowsTimer(m_timer.get());
        m_timer.reset();
    }
}

template <int N>
void IWindowsTicker<N>::CentralTicker::OnTimer(WindowsTimerEntry*) {
    // A tick may stop, start or delete components: walk a copy and skip those that left meanwhile.
    const std::vector<IWindowsTicker*> snapshot = m_subscribers;
    for (IWindowsTicker* subscriber : snapshot) {
        if (std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end()) continue;
        if (CSynth* synth = subscriber->m_tickerSynth) {
            CSingleLock lock(&synth->Window().PaintingLock(), true);
            const EnginePushLock push(synth);
            subscriber->Tick();
        } else {
            subscriber->Tick();
        }
    }
}

template <int N>
typename IWindowsTicker<N>::CentralTicker& IWindowsTicker<N>::GetCentralTicker() {
    // Never destroyed: at exit the thread's message queue and the timer list may be gone already,
    // and a host that exits without closing still has subscribers.
    static CentralTicker* ticker = new CentralTicker;
    return *ticker;
}

template class IWindowsTicker<10>;
template class IWindowsTicker<25>;
template class IWindowsTicker<40>;
