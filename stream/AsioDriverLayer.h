#pragma once
// The process-wide layer between the engine and the one ASIO driver that may be open at a time:
// the catalogue's drivers, open and close for a window, channels, buffer sizes and the sample rate,
// the driver's double buffers and the engine's float buffers, start and stop, a suspend count used
// while the engine rebuilds, and the driver's callbacks. In the plug-in run modes the driver list
// stays empty. Opening, closing and starting happen with the audio mutex held (the engine's device
// operations); the buffer switch runs on the driver's thread without a lock and renders through
// ProcessAsioBlock.
#include <cstdint>
#include <vector>

#include "platform/asio/AsioDriver.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowTypes.h"
#include "stream/AudioDeviceSuspension.h"

class IComponentEngine;

constexpr int kAsioMaxChannels = 32;
// Longest block the components' channel buffers hold.
constexpr std::int32_t kAsioMaxFrames = 32768;
// The command a driver's reset request posts to the window the driver was opened for.
constexpr UINT kAsioResetCommand = 2011;

// Appends every driver's name in catalogue order (the list is not cleared); a name longer than 127
// characters arrives as its first 124 and "...".
void GetAsioDriverNames(std::vector<CString>& names);
// 0 without an open driver.
int GetAsioInputChannelCount();
int GetAsioOutputChannelCount();
// "" without an open driver or when the driver reports an error.
CString GetAsioInputChannelName(int channel);
CString GetAsioOutputChannelName(int channel);

// True when the driver is open, initialised and has its buffers. The same driver for the same
// window changes nothing. A failing step closes the driver, then shows its text.
bool OpenAsioDriver(int index, HWND window);
// During a suspension true without starting: the last ResumeAsio starts it.
bool StartAsioDriver();
void CloseAsioDriver();
// The device follows the focused window's engine; the previous one stops, selectors untouched.
void SetAsioOwnerSynth(IComponentEngine* synth);
// From the engine's destructor: the driver closes when that engine owns it.
void ReleaseAsioForSynth(IComponentEngine* synth);
void ShowAsioControlPanel();

float GetAsioSampleRate();
bool SetAsioSampleRate(std::int32_t rate);
// -1 without an open driver.
int GetOpenAsioDriverIndex();
// The sizes the open driver reported; 0 without one.
std::int32_t GetAsioDriverMinBufferSize();
std::int32_t GetAsioDriverMaxBufferSize();
std::int32_t GetAsioDriverPreferredBufferSize();
std::int32_t GetAsioDriverGranularity();

// n frames of one channel. Integer results clamp beyond -1 and 1 and take NaN as 0; input of a type
// outside 16 to 19 is silence; output of a listed other type gets zero bytes, an unlisted type is
// left untouched.
void ConvertAsioInput(float* floats, const void* samples, std::int32_t type, std::int32_t frames);
void ConvertAsioOutput(const float* floats, void* samples, std::int32_t type, std::int32_t frames);

// The driver's callbacks.
void AsioBufferSwitchCallback(std::int32_t doubleBufferIndex, std::int32_t directProcess);
std::int32_t AsioMessageCallback(std::int32_t selector, std::int32_t value, void* message, double* option);
