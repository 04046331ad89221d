#pragma once
// An ASIO driver on one PortAudio device: its channels as 32-bit float samples (type 19), buffer
// sizes 64 / 4096 / 256 frames (a JACK device: the server's period for all three), granularity -1,
// no control panel. Its stream callback fills half h of every input buffer, calls the buffer switch
// with h, plays half h of every output buffer and turns to the other half.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/asio/AsioDriver.h"
#include "platform/portaudio/PortAudioSession.h"

class PortAudioAsioDriver : public IAsioDriver {
public:
    PortAudioAsioDriver(const PortAudioDevice& device, bool jack);
    ~PortAudioAsioDriver() override;

    bool init(void* systemHandle) override;
    AsioError getChannels(std::int32_t* inputs, std::int32_t* outputs) override;
    AsioError getBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                            std::int32_t* granularity) override;
    AsioError getSampleRate(double* rate) override;
    AsioError setSampleRate(double rate) override;
    AsioError createBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t frames,
                            const AsioCallbacks* callbacks) override;
    AsioError disposeBuffers() override;
    AsioError getChannelInfo(AsioChannelInfo* info) override;
    AsioError start() override;
    AsioError stop() override;
    AsioError outputReady() override;
    AsioError controlPanel() override;

    // The PortAudio callback's work, one device buffer.
    void Process(const void* input, void* output, unsigned long frames);

private:
    AsioError OpenStream();
    void CloseStream();

    PortAudioDevice m_device;
    bool m_jack;
    double m_sampleRate;
    void* m_stream = nullptr;  // PaStream
    AsioCallbacks m_callbacks{};
    std::int32_t m_frames = 0;
    std::vector<std::unique_ptr<float[]>> m_inputHalves;   // 2 x frames per used input channel
    std::vector<std::unique_ptr<float[]>> m_outputHalves;  // 2 x frames per used output channel
    int m_half = 0;
};
