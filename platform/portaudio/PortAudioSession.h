#pragma once
// PortAudio for the whole process: initialised once, on the first call that needs it (never at
// load), and left running until the process ends. Device indexes are PortAudio's.
#include <vector>

#include "platform/mfc/CString.h"

// PortAudio's host API type numbers that the device layers use.
constexpr int kPortAudioHostAlsa = 8;
constexpr int kPortAudioHostJack = 12;

struct PortAudioDevice {
    int index = -1;
    CString name;  // Windows-1252
    int maxInputChannels = 0;
    int maxOutputChannels = 0;
    double defaultSampleRate = 0;
    double defaultLowInputLatency = 0;
    double defaultLowOutputLatency = 0;
};

// False when PortAudio could not be initialised (then there are no devices); the answer of the
// first call is kept.
bool EnsurePortAudio();
// True once EnsurePortAudio has run: PortAudio then has probed the machine's devices.
bool IsPortAudioStarted();
// The devices of one host API, in PortAudio's order; empty when that host API is not present.
std::vector<PortAudioDevice> ListPortAudioDevices(int hostApiType);
// The host API's default input or output device; -1 without one.
int GetPortAudioDefaultDevice(int hostApiType, bool input);
