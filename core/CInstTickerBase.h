#pragma once
// A component that sends a fresh trigger on output 0 every N ms while it runs. It subscribes to the
// central ticker of N while it has an engine and is started, and leaves it when stopped, deleted,
// destroyed or told that its own engine closes.
#include <cstdint>

#include "core/CInst.h"
#include "core/IWindowsTicker.h"
#include "core/SynthListeners.h"

template <int N>
class CInstTickerBase : public CInst, public IWindowsTicker<N>, public IAboutToCloseListener {
public:
    CInstTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstTickerBase() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    void OnAboutToClose() override;
    void Tick() override;

protected:
    void Subscribe();
    void Unsubscribe();
    // With the engine the component was made for; nothing without one.
    void RegisterCloseListener();
    void UnregisterCloseListener();

private:
    CSynth* m_closeSynth;
};

extern template class CInstTickerBase<10>;
extern template class CInstTickerBase<25>;
extern template class CInstTickerBase<40>;
