#pragma once
// What the ASIO and DirectSound outputs share: the sink of the mono section while their device
// runs, a drop-down of devices with the rows on the right, output 0 carrying the code listing, and
// the relink of the section's code over the same data, once per pass.
#include <cstdint>

#include "stream/CInstOptionSelector.h"
#include "streamcode/IAudioOutputProcessing.h"

class CInstStreamDeviceOut : public CInstOptionSelector, public IAudioOutputProcessing {
public:
    void DetachLinks() override;
    void ReattachLinks() override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    // Links the code again over the same data, once per pass, outside update brackets.
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    // Sources upstream become Mono.
    void L2R_ReLink(TriggerId id, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    CString GetEmptyText() override { return "<no devices>"; }

    CInst* GetOwner() override { return this; }
    CMonoSoundProcess* GetSoundProcess() override { return IAudioOutputProcessing::GetSoundProcess(); }

protected:
    static constexpr ConnectorTypeId kMono = 6;

    CInstStreamDeviceOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    void SendTrigger(TriggerId id);

private:
    TriggerId m_relinkPass = 0xFFFFFFFF;
};
