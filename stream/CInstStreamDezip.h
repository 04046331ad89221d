#pragma once
// A glide whose time is given in milliseconds (input 1; 0 or unlinked means 40 ms). Its inside is
// the built-in module 4005: the signal passes a glide whose length an Int edit box holds, and the
// dezip writes that length, the time in samples rounded down to whole 128-sample hops, whenever
// the time or the sample rate changes.
#include "core/SynthListeners.h"
#include "stream/CInstCustomPrimitive.h"

class CInstStreamDezip : public CInstCustomPrimitive, public ISampleRateListener {
public:
    static constexpr UINT kModuleResourceId = 4005;

    // Every id is made as 535.
    CInstStreamDezip(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamDezip() override;

    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnLoaded() override;
    // Input 1 renews the glide length; nothing goes into the module.
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnSampleRateChanged() override;

    void UpdateGlideLength();

private:
    void Listen(bool on);

    bool m_listening = false;
};
