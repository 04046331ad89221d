#pragma once
// The DirectSound output (types 169 and 487): the sink of the mono section while DirectSound runs,
// with inputs 0 (left) and 1 (right) and a drop-down of the devices that have output channels (rows
// on the right). It links the section (IAudioOutputProcessing), collects lane 0 of both inputs per
// sample into an interleaved buffer and writes it to the stream as 16-bit samples after each block.
// Output 0 carries the code listing. The record is the selector's.
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstOptionSelector.h"
#include "stream/IAudioOutputProcessing.h"

class CInstStreamDirectSoundOut : public CInstOptionSelector, public IAudioOutputProcessing {
public:
    static constexpr int kBufferFloats = 16384;

    CInstStreamDirectSoundOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamDirectSoundOut() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    CString GetEmptyText() override { return "<no devices>"; }
    float GetBodyHeight() override;

    CInst* GetOwner() override { return this; }
    CMonoSoundProcess* GetSoundProcess() override { return IAudioOutputProcessing::GetSoundProcess(); }
    void BuildCode(TriggerId passId) override;
    void Rebuild(TriggerId passId) override;
    void WriteSample(std::int32_t index, int channels) override;

    std::int32_t GetSelectedDeviceId() const;
    // n interleaved stereo frames; values beyond -1 and 1 clamp, NaN gives 0.
    void WriteOutput(std::int16_t* samples, std::int32_t frames);

    const std::vector<std::int32_t>& GetDeviceIds() const { return m_deviceIds; }
    float* GetBuffer() { return m_buffer.get(); }

private:
    void SendTrigger(TriggerId id);

    TriggerId m_relinkPass = 0xFFFFFFFF;
    const float* m_left = nullptr;
    const float* m_right = nullptr;
    std::unique_ptr<float[]> m_buffer;
    std::vector<std::int32_t> m_deviceIds;
};
