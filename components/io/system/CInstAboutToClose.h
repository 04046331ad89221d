#pragma once
// Fires output 0 when the plug-in is about to close and, while input 0 read true at that moment,
// keeps the close waiting until input 1 fires (the engine's close waits a bounded time).
#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class CInstAboutToClose final : public LifetimeListenerComponent<IAboutToCloseListener> {
public:
    using LifetimeListenerComponent::LifetimeListenerComponent;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void OnAboutToClose() override;
    bool IsBusy() override { return m_busy; }

private:
    bool m_busy = false;
};
