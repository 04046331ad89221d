#pragma once
// Fires output 0 once the plug-in has been built: its schematic read, its loaded components told
// and its stream code first built. The editor's opening of a schematic does not fire it.
#include "core/ListenerPatterns.h"
#include "core/SynthListeners.h"

class CInstAfterLoad final : public LifetimeListenerComponent<IAfterLoadListener> {
public:
    using LifetimeListenerComponent::LifetimeListenerComponent;

    bool TriggersOnLinkChange(WORD index) override;
    void OnAfterLoad() override;
};
