#pragma once
// The ASIO output (type 160): the sink of the mono section while ASIO runs, with one Mono input per
// output channel of the driver and a drop-down of the installed drivers (rows on the right). It
// links the section (IAudioOutputProcessing), collects lane 0 of every channel per sample into
// fixed channel buffers and copies them to the driver after each block. Output 0 carries the code
// listing.
//
// Record: the selector's, then int32 number of channel inputs (every file version).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/CInstStreamDeviceOut.h"

class CConnectorIn;

class CInstStreamAsioOut : public CInstStreamDeviceOut {
public:
    static constexpr int kChannels = 32;
    static constexpr int kFramesPerChannel = 32768;

    CInstStreamAsioOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamAsioOut() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    float GetBodyHeight() override;

    void BuildCode(TriggerId passId) override;
    void Rebuild(TriggerId passId) override;
    void WriteSample(std::int32_t index, int channels) override;

    // n frames of c channels into the driver's buffers, after the block rendered.
    void CopyOutput(float* const* buffers, std::int32_t channels, std::int32_t frames);
    // The selection only; nothing is started.
    void SelectDevice(int driver);
    void RebuildInputs();

    const float* GetChannelBuffer(int channel) const { return m_buffers.get() + channel * kFramesPerChannel; }
    const float* GetChannelAddress(int channel) const { return m_addresses[static_cast<std::size_t>(channel)]; }
    std::size_t GetSpareCount() const { return m_spares.size(); }

private:
    std::array<const float*, kChannels> m_addresses{};
    std::unique_ptr<float[]> m_buffers;
    std::vector<std::unique_ptr<CConnectorIn>> m_spares;
};
