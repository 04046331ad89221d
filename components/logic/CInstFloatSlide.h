#pragma once
// Moves a float output toward the target in steps of a given size, one step per tick of a thread
// timer of the given interval, so that a value glides instead of jumping. The first target after
// creation is taken at once.
#include <memory>

#include "core/CInst.h"
#include "core/SynthListeners.h"
#include "core/WindowsTimers.h"

class CInstFloatSlide final : public CInst, public IWindowsTimer, public IAboutToCloseListener {
public:
    CInstFloatSlide(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFloatSlide() override;

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    void Stop() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnAboutToClose() override;
    // One slide step.
    void OnTimer(WindowsTimerEntry* entry) override;

private:
    void StartSlideIfNeeded();
    void StopTimer();
    void Listen(bool on);
    float PullFloat(int input, TriggerId id);
    std::int32_t PullInterval(TriggerId id);
    bool IsLinked(int input) const;

    bool m_initialised = false;
    float m_current = 0;
    float m_target = 0;
    float m_step = 0;
    std::int32_t m_intervalMs = 0;
    std::unique_ptr<WindowsTimerEntry> m_timer;
    bool m_listening = false;
};
