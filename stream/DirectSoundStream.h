#pragma once
// The process-wide stereo stream of the DirectSound components, on PortAudio's ALSA host API: two
// 16-bit channels each way, 256 frames per buffer, no clipping, the devices' default low latency;
// a direction without a device is left out. Device ids are PortAudio's device indexes; -1 means
// the host API's default device. In the plug-in run modes the device lists stay empty. The engine
// opens and closes the stream with the audio mutex held; the callback reads the open flag and the
// owner without a lock.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
#include "stream/AudioDeviceSuspension.h"

class IComponentEngine;
struct PortAudioDevice;

constexpr int kDirectSoundFramesPerBuffer = 256;

// Devices with input (output) channels, in PortAudio's order; the lists are not cleared first.
void GetDirectSoundInputDevices(std::vector<CString>& names, std::vector<std::int32_t>& ids);
void GetDirectSoundOutputDevices(std::vector<CString>& names, std::vector<std::int32_t>& ids);
// The lists then come from these devices in place of PortAudio's (null: PortAudio's again); the
// stream still opens through PortAudio. For tests, before the components that list them are made.
void SetDirectSoundDeviceList(const std::vector<PortAudioDevice>* devices);
// An open stream stays as it is (true): a new device or rate needs a close first.
bool OpenDirectSoundStream(std::int32_t inputId, std::int32_t outputId, std::int32_t sampleRate);
void CloseDirectSoundStream();
bool IsDirectSoundStreamOpen();
// The rate the open stream was opened with; 0 without one.
double GetDirectSoundSampleRate();
void SetDirectSoundOwnerSynth(IComponentEngine* synth);
void ReleaseDirectSoundForSynth(IComponentEngine* synth);
IComponentEngine* GetDirectSoundOwnerSynth();
// The stream's callback: interleaved stereo, either side may be missing; always continues.
int DirectSoundStreamCallback(const std::int16_t* input, std::int16_t* output, std::int32_t frames);
