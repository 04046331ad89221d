#pragma once
// The ASIO input (type 158): a stream source with one Mono output per input channel of the driver,
// and a drop-down of the installed drivers (option index = driver index). Selecting a driver starts
// ASIO for the engine, deselecting it stops it. Each driver block is copied into fixed channel
// buffers before the block renders; per sample the built-in code plays the next frame of every used
// channel into the four lanes of its output.
//
// Record: the selector's, then int32 number of channel outputs (every file version).
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstStreamDeviceIn.h"

class CConnectorOut;

class CInstStreamAsioIn : public CInstStreamDeviceIn {
public:
    static constexpr int kChannels = 32;
    static constexpr int kFramesPerChannel = 32768;

    CInstStreamAsioIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamAsioIn() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    void OnOutputLinksChanged(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    float GetBodyHeight() override;

    // From the engine's ASIO block, before it renders: n frames of c driver channels.
    void ReceiveInput(float* const* buffers, std::int32_t frames, std::int32_t channels);
    // The selection only; nothing is started.
    void SelectDevice(int driver);
    // The selection goes and the buffers fall silent.
    void ClearSelection();
    void RebuildOutputs();

    std::int32_t GetOutsOffset() const { return m_outsOffset; }
    std::int32_t GetOutputsByteSize() const { return m_outputsByteSize; }
    std::int32_t GetReadPosition() const { return m_readPosition; }
    std::int32_t GetBufferSize() const { return m_bufferSize; }
    const float* GetChannelBuffer(int channel) const { return m_buffers.get() + channel * kFramesPerChannel; }
    std::size_t GetSpareCount() const { return m_spares.size(); }

private:
    void LabelOutputs(int channels);

    std::vector<std::unique_ptr<CConnectorOut>> m_spares;
    std::int32_t m_outsOffset = 0;
    // Read by the code through bound constants: keep them where they are.
    std::int32_t m_outputsByteSize = 32;
    std::int32_t m_bufferSize = 512;
    std::unique_ptr<float[]> m_buffers;
    std::int32_t m_readPosition = 0;
};
