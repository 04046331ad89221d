#pragma once
// A periodic pulse on the GUI thread, N ms apart. All subscribers of one period share one central
// ticker, which runs one thread timer only while someone is subscribed.
#include <memory>
#include <vector>

#include "core/WindowsTimers.h"

class CSynth;

template <int N>
class IWindowsTicker {
public:
    class CentralTicker : public IWindowsTimer {
    public:
        CentralTicker() = default;
        ~CentralTicker() override;
        CentralTicker(const CentralTicker&) = delete;
        CentralTicker& operator=(const CentralTicker&) = delete;

        // Starts the timer for the first subscriber. A subscriber already present is listed again.
        void Subscribe(IWindowsTicker* subscriber);
        // Removes every occurrence; the last one out stops the timer.
        void Unsubscribe(IWindowsTicker* subscriber);
        // Each subscriber ticks under its own engine's redraw lock, so engines in one process keep
        // their drawing apart.
        void OnTimer(WindowsTimerEntry* entry) override;

        bool IsRunning() const { return m_timer != nullptr; }
        UINT_PTR GetTimerId() const { return m_timer ? m_timer->timerId : 0; }
        const std::vector<IWindowsTicker*>& GetSubscribers() const { return m_subscribers; }

    private:
        std::vector<IWindowsTicker*> m_subscribers;
        std::unique_ptr<WindowsTimerEntry> m_timer;
    };

    static CentralTicker& GetCentralTicker();

    virtual ~IWindowsTicker() = default;
    virtual void Tick() {}

    CSynth* m_tickerSynth = nullptr;  // not owned; null until the subscriber has an engine
};

extern template class IWindowsTicker<10>;
extern template class IWindowsTicker<25>;
extern template class IWindowsTicker<40>;
