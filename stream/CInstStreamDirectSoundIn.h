#pragma once
// The DirectSound input (types 552 and 500): a stereo stream source (output 0 left, output 1 right)
// with a drop-down of the devices that have input channels. Each stream buffer of 16-bit samples is
// converted into a ring of 8192 stereo frames before the block renders; per sample the built-in
// code plays the next frame into the four lanes of both outputs. The record is the selector's.
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstStreamDeviceIn.h"


class CInstStreamDirectSoundIn : public CInstStreamDeviceIn {
public:
    static constexpr int kBufferFloats = 16384;

    CInstStreamDirectSoundIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamDirectSoundIn() override;

    void Stop() override;
    void Start() override;
    void OnOutputLinksChanged(WORD) override {}
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    float GetBodyHeight() override;

    // -1 without a selection or when the selection has no device.
    std::int32_t GetSelectedDeviceId() const;
    // Interleaved stereo, under the audio mutex; blocks beyond 8192 frames are cut there.
    void ReceiveInput(const std::int16_t* samples, std::int32_t frames);
    void ClearSelection();

    const std::vector<std::int32_t>& GetDeviceIds() const { return m_deviceIds; }
    const float* GetBuffer() const { return m_buffer.get(); }
    std::int32_t& ReadPosition() { return m_readPosition; }

private:
    std::vector<std::int32_t> m_outputOffsets;
    // Read by the code through bound constants: keep them where they are.
    std::unique_ptr<float[]> m_buffer;
    std::int32_t m_readPosition = 0;
    std::vector<std::int32_t> m_deviceIds;
};
