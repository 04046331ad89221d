#pragma once
// The DirectSound output (types 169 and 487): the sink of the mono section while DirectSound runs,
// with inputs 0 (left) and 1 (right) and a drop-down of the devices that have output channels (rows
// on the right). It links the section (IAudioOutputProcessing), collects lane 0 of both inputs per
// sample into an interleaved buffer and writes it to the stream as 16-bit samples after each block.
// Output 0 carries the code listing. The record is the selector's.
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstStreamDeviceOut.h"

class CInstStreamDirectSoundOut : public CInstStreamDeviceOut {
public:
    static constexpr int kBufferFloats = 16384;

    CInstStreamDirectSoundOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamDirectSoundOut() override;

    void Stop() override;
    void Start() override;
    void OnLoaded() override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    float GetBodyHeight() override;

    void BuildCode(TriggerId passId) override;
    void Rebuild(TriggerId passId) override;
    void WriteSample(std::int32_t index, int channels) override;

    std::int32_t GetSelectedDeviceId() const;
    // n interleaved stereo frames; values beyond -1 and 1 clamp, NaN gives 0.
    void WriteOutput(std::int16_t* samples, std::int32_t frames);

    const std::vector<std::int32_t>& GetDeviceIds() const { return m_deviceIds; }
    float* GetBuffer() { return m_buffer.get(); }

private:
    const float* m_left = nullptr;
    const float* m_right = nullptr;
    std::unique_ptr<float[]> m_buffer;
    std::vector<std::int32_t> m_deviceIds;
};
