/*
 * Carries the driver calls over to one PortAudio stream. createBuffers allocates a double buffer
 * for each requested channel and opens the stream, start and stop run and halt it, and
 * disposeBuffers or the destructor closes it and frees the buffers. While it runs, PortAudio calls
 * StreamCallback, and Process moves samples between the device and the half that m_half names,
 * with the engine's buffer switch in between. Process takes no lock, so the stream has to be
 * closed before the buffers or callbacks it uses are changed.
 */
#include "platform/asio/PortAudioAsioDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <portaudio.h>

namespace {

constexpr std::int32_t kMinFrames = 64;
constexpr std::int32_t kMaxFrames = 4096;
constexpr std::int32_t kPreferredFrames = 256;
// Used when the device reports no positive default rate.
constexpr double kFallbackRate = 44100.0;

// The user pointer is the driver that OpenStream passed. Returning paContinue each time leaves the
// ending of the stream to stop and CloseStream.
int StreamCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* user) {
    static_cast<PortAudioAsioDriver*>(user)->Process(input, output, frames);
    return paContinue;
}

}  // namespace

PortAudioAsioDriver::PortAudioAsioDriver(const PortAudioDevice& device, bool jack)
    : m_device(device), m_jack(jack), m_sampleRate(device.defaultSampleRate > 0 ? device.defaultSampleRate : kFallbackRate) {}

PortAudioAsioDriver::~PortAudioAsioDriver() { CloseStream(); }

// Only checks that PortAudio is up and knows the device index; the handle is not used, and no
// stream is opened before createBuffers.
bool PortAudioAsioDriver::init(void*) { return EnsurePortAudio() && Pa_GetDeviceInfo(m_device.index) != nullptr; }

AsioError PortAudioAsioDriver::getChannels(std::int32_t* inputs, std::int32_t* outputs) {
    if (!inputs || !outputs) return kAsioInvalidParameter;
    *inputs = m_device.maxInputChannels;
    *outputs = m_device.maxOutputChannels;
    return kAsioOk;
}

AsioError PortAudioAsioDriver::getBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                             std::int32_t* granularity) {
    if (!minimum || !maximum || !preferred || !granularity) return kAsioInvalidParameter;
    std::int32_t min = kMinFrames, max = kMaxFrames, pref = kPreferredFrames;
    if (m_jack) {
        // The server's period is what its clients must use.
        const double latency = std::max(m_device.defaultLowOutputLatency, m_device.defaultLowInputLatency);
        // Rounding matters because the latency is in seconds: 0.0213333 at 48000 Hz is 1023.998,
        // which must give 1024 and not 1023. A latency of zero leaves the fixed sizes in place.
        const auto period = static_cast<std::int32_t>(std::lround(latency * m_sampleRate));
        if (period > 0) min = max = pref = period;
    }
    *minimum = min;
    *maximum = max;
    *preferred = pref;
    *granularity = -1;
    return kAsioOk;
}

AsioError PortAudioAsioDriver::getSampleRate(double* rate) {
    if (!rate) return kAsioInvalidParameter;
    *rate = m_sampleRate;
    return kAsioOk;
}

AsioError PortAudioAsioDriver::setSampleRate(double rate) {
    // Written this way round so that a NaN is refused too.
    if (!(rate > 0)) return kAsioInvalidMode;
    // The rate is tried with one or two channels. The lower bound of 1 just keeps the record well
    // formed, since a direction without channels is passed as null below.
    PaStreamParameters in{m_device.index, std::max(1, std::min(m_device.maxInputChannels, 2)),
                          paFloat32 | paNonInterleaved, m_device.defaultLowInputLatency, nullptr};
    PaStreamParameters out{m_device.index, std::max(1, std::min(m_device.maxOutputChannels, 2)),
                           paFloat32 | paNonInterleaved, m_device.defaultLowOutputLatency, nullptr};
    if (Pa_IsFormatSupported(m_device.maxInputChannels > 0 ? &in : nullptr,
                             m_device.maxOutputChannels > 0 ? &out : nullptr, rate) != paFormatIsSupported)
        return kAsioInvalidMode;
    const double old = m_sampleRate;
    m_sampleRate = rate;
    if (m_stream) {
        // PortAudio fixes the rate when a stream is opened, so a new rate needs a new stream. Only
        // the stream is closed here, not the buffers, because the engine still holds the pointers
        // createBuffers gave it.
        const bool running = Pa_IsStreamActive(m_stream) == 1;
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
        if (OpenStream() != kAsioOk) {
            // The new rate failed on opening, so the old one is restored and its stream reopened,
            // running again if it ran before.
            m_sampleRate = old;
            OpenStream();
            if (running && m_stream) Pa_StartStream(m_stream);
            return kAsioInvalidMode;
        }
        if (running) Pa_StartStream(m_stream);
    }
    return kAsioOk;
}

AsioError PortAudioAsioDriver::createBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t frames,
                                             const AsioCallbacks* callbacks) {
    if (!infos || count < 0 || frames <= 0 || !callbacks) return kAsioInvalidParameter;
    // Frees the buffers of an earlier call, whose pointers end here.
    CloseStream();
    m_callbacks = *callbacks;
    m_frames = frames;
    for (std::int32_t k = 0; k < count; ++k) {
        AsioBufferInfo& info = infos[k];
        const bool input = info.isInput != 0;
        const int limit = input ? m_device.maxInputChannels : m_device.maxOutputChannels;
        if (info.channelNum < 0 || info.channelNum >= limit) {
            // One bad channel undoes the whole call, so pointers already written into earlier
            // records must not be used.
            CloseStream();
            return kAsioInvalidParameter;
        }
        // Both halves lie in one zeroed block: with 256 frames it has 512 floats, and half 1
        // starts at 256. Output is therefore silent until the engine writes to it.
        auto halves = std::make_unique<float[]>(2 * static_cast<std::size_t>(frames));
        info.buffers[0] = halves.get();
        info.buffers[1] = halves.get() + frames;
        (input ? m_inputHalves : m_outputHalves).push_back(std::move(halves));
    }
    const AsioError opened = OpenStream();
    if (opened != kAsioOk) CloseStream();
    return opened;
}

AsioError PortAudioAsioDriver::OpenStream() {
    const int inputs = static_cast<int>(m_inputHalves.size());
    const int outputs = static_cast<int>(m_outputHalves.size());
    // Without channels there is no stream, yet the call succeeds; start then answers
    // kAsioNotPresent.
    if (inputs == 0 && outputs == 0) return kAsioOk;
    PaStreamParameters in{m_device.index, inputs, paFloat32 | paNonInterleaved, m_device.defaultLowInputLatency, nullptr};
    PaStreamParameters out{m_device.index, outputs, paFloat32 | paNonInterleaved, m_device.defaultLowOutputLatency,
                           nullptr};
    PaStream* stream = nullptr;
    // A null record makes the stream input-only or output-only. The driver's address goes along as
    // user data, so the object must stay in place while the stream is open.
    const PaError error = Pa_OpenStream(&stream, inputs ? &in : nullptr, outputs ? &out : nullptr, m_sampleRate,
                                        static_cast<unsigned long>(m_frames), paClipOff, &StreamCallback, this);
    if (error != paNoError) return kAsioHardwareMalfunction;
    m_stream = stream;
    // The stream has not been started, so Process cannot be running while this is set.
    m_half = 0;
    return kAsioOk;
}

void PortAudioAsioDriver::CloseStream() {
    if (m_stream) {
        // Waits until the callback has finished, which is why the buffers can be cleared further
        // down and not before.
        Pa_StopStream(m_stream);
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
    }
    m_inputHalves.clear();
    m_outputHalves.clear();
}

AsioError PortAudioAsioDriver::disposeBuffers() {
    CloseStream();
    // Cleared after the stream is closed, since Process calls through them.
    m_callbacks = AsioCallbacks{};
    return kAsioOk;
}

AsioError PortAudioAsioDriver::getChannelInfo(AsioChannelInfo* info) {
    if (!info) return kAsioInvalidParameter;
    const bool input = info->isInput != 0;
    if (info->channel < 0 || info->channel >= (input ? m_device.maxInputChannels : m_device.maxOutputChannels))
        return kAsioInvalidParameter;
    info->isActive = m_stream ? 1 : 0;
    info->channelGroup = 0;
    info->type = kAsioFloat32Lsb;
    // Channels count from 0 but names from 1: input channel 0 is "In 1".
    std::snprintf(info->name, sizeof info->name, "%s %d", input ? "In" : "Out", static_cast<int>(info->channel) + 1);
    return kAsioOk;
}

AsioError PortAudioAsioDriver::start() {
    if (!m_stream) return kAsioNotPresent;
    // Starting a running stream counts as success; PortAudio itself would report an error.
    if (Pa_IsStreamActive(m_stream) == 1) return kAsioOk;
    return Pa_StartStream(m_stream) == paNoError ? kAsioOk : kAsioHardwareMalfunction;
}

AsioError PortAudioAsioDriver::stop() {
    // The stream and its buffers stay, so start can follow without createBuffers.
    if (m_stream && Pa_IsStreamStopped(m_stream) == 0) Pa_StopStream(m_stream);
    return kAsioOk;
}

// The engine need not signal finished output, because Process copies it as soon as the buffer
// switch returns.
AsioError PortAudioAsioDriver::outputReady() { return kAsioNotPresent; }

AsioError PortAudioAsioDriver::controlPanel() { return kAsioNotPresent; }

void PortAudioAsioDriver::Process(const void* input, void* output, unsigned long frames) {
    // A device buffer longer than the halves must not run past them, so at most m_frames are
    // copied.
    const std::size_t n = std::min<std::size_t>(frames, static_cast<std::size_t>(m_frames));
    const int h = m_half;
    const auto* const* in = static_cast<const float* const*>(input);
    for (std::size_t c = 0; c < m_inputHalves.size(); ++c) {
        // With 256 frames, half 0 is floats 0 to 255 and half 1 is 256 to 511.
        float* half = m_inputHalves[c].get() + h * m_frames;
        if (in && in[c]) std::memcpy(half, in[c], n * sizeof(float));
        else std::memset(half, 0, n * sizeof(float));
    }
    // Runs on PortAudio's callback thread, and the engine has to fill half h of its outputs before
    // returning, as they are copied next.
    if (m_callbacks.bufferSwitch) m_callbacks.bufferSwitch(h, 1);
    auto* const* out = static_cast<float* const*>(output);
    for (std::size_t c = 0; out && c < m_outputHalves.size(); ++c) {
        if (!out[c]) continue;
        std::memcpy(out[c], m_outputHalves[c].get() + h * m_frames, n * sizeof(float));
        // Frames beyond the engine's buffer are played as silence.
        if (n < frames) std::memset(out[c] + n, 0, (frames - n) * sizeof(float));
    }
    m_half = 1 - h;
}
