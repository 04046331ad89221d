#pragma once
// DirectSound devices of the test's own: while the scope lives, the device lists (and so the
// DirectSound components made meanwhile) show these in place of PortAudio's. Their ids lie beyond
// PortAudio's, so a stream opened on one fails as on a device that went away.
#include <string>
#include <vector>

#include "platform/portaudio/PortAudioSession.h"
#include "stream/DirectSoundStream.h"

namespace qm::test {

class ScopedFakeDirectSoundDevices {
public:
    static constexpr int kFirstId = 9000;

    ScopedFakeDirectSoundDevices() { SetDirectSoundDeviceList(&m_devices); }
    ~ScopedFakeDirectSoundDevices() { SetDirectSoundDeviceList(nullptr); }
    ScopedFakeDirectSoundDevices(const ScopedFakeDirectSoundDevices&) = delete;
    ScopedFakeDirectSoundDevices& operator=(const ScopedFakeDirectSoundDevices&) = delete;

    // The device's id.
    int Add(const std::string& name, int inputs, int outputs) {
        PortAudioDevice device;
        device.index = kFirstId + static_cast<int>(m_devices.size());
        device.name = name.c_str();
        device.maxInputChannels = inputs;
        device.maxOutputChannels = outputs;
        m_devices.push_back(device);
        return device.index;
    }
    // Takes the device off the list (the components made before keep it among their options).
    void Remove(int id) {
        std::erase_if(m_devices, [id](const PortAudioDevice& device) { return device.index == id; });
    }

private:
    std::vector<PortAudioDevice> m_devices;
};

}  // namespace qm::test
