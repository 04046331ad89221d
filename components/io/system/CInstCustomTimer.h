#pragma once
// A free-running trigger source: input 1 starts a thread timer of the interval on input 0 (in ms),
// input 2 stops it, a new interval restarts it only while started. An interval below 1 runs no timer.
// Its module's stop, a delete and the plug-in's close stop it; nothing but input 0 or 1 restarts it.
#include <memory>

#include "core/CInst.h"
#include "core/SynthListeners.h"
#include "core/WindowsTimers.h"

class CInstCustomTimer final : public CInst, public IWindowsTimer, public IAboutToCloseListener {
public:
    CInstCustomTimer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstCustomTimer() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnAboutToClose() override;
    void OnTimer(WindowsTimerEntry* entry) override;

    bool IsTicking() const { return m_timer != nullptr; }

private:
    void StartTimer(std::int32_t intervalMs);
    void StopTimer();
    std::int32_t PullInterval(TriggerId id);

    bool m_running = false;
    std::unique_ptr<WindowsTimerEntry> m_timer;
};
