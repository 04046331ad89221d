/*
 * Starts PortAudio on demand and answers questions about one host API's devices. Both queries
 * first go through EnsurePortAudio, then turn the host API type into the index PortAudio gave it
 * in this run; if either step fails, the answer is an empty list or -1.
 */
#include "platform/portaudio/PortAudioSession.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include <portaudio.h>

#include "platform/Codepage.h"
#include "platform/portaudio/SoundLibraryLog.h"

namespace {
std::atomic<bool> started{false};
}  // namespace

bool EnsurePortAudio() {
    static std::once_flag once;
    static bool initialised = false;
    std::call_once(once, [] {
        // Records the attempt, not its success: the flag stays true when Pa_Initialize fails.
        started = true;
        RouteSoundLibraryMessages();
        initialised = Pa_Initialize() == paNoError;
    });
    return initialised;
}

bool IsPortAudioStarted() { return started; }

std::vector<PortAudioDevice> ListPortAudioDevices(int hostApiType) {
    std::vector<PortAudioDevice> devices;
    if (!EnsurePortAudio()) return devices;
    const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(hostApiType));
    // PortAudio reports an absent host API, like its other errors, as a negative index.
    if (api < 0) return devices;
    const PaHostApiInfo* info = Pa_GetHostApiInfo(api);
    if (!info) return devices;
    for (int k = 0; k < info->deviceCount; ++k) {
        // k counts within this host API only. Callers get the process-wide index, the one
        // PortAudio expects when a stream is opened.
        const PaDeviceIndex index = Pa_HostApiDeviceIndexToDeviceIndex(api, k);
        const PaDeviceInfo* device = index >= 0 ? Pa_GetDeviceInfo(index) : nullptr;
        if (!device) continue;
        PortAudioDevice entry;
        entry.index = index;
        // Device names arrive as UTF-8; a null name becomes an empty string.
        entry.name = qm::Utf8ToCp1252(device->name ? std::string_view(device->name) : std::string_view());
        entry.maxInputChannels = device->maxInputChannels;
        entry.maxOutputChannels = device->maxOutputChannels;
        entry.defaultSampleRate = device->defaultSampleRate;
        entry.defaultLowInputLatency = device->defaultLowInputLatency;
        entry.defaultLowOutputLatency = device->defaultLowOutputLatency;
        devices.push_back(entry);
    }
    return devices;
}

int GetPortAudioDefaultDevice(int hostApiType, bool input) {
    if (!EnsurePortAudio()) return -1;
    const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(hostApiType));
    const PaHostApiInfo* info = api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
    if (!info) return -1;
    const PaDeviceIndex device = input ? info->defaultInputDevice : info->defaultOutputDevice;
    return device == paNoDevice ? -1 : device;
}
