/*
 * Runs one ASIO driver for the whole process and carries sound between it and the engine.
 * OpenAsioDriver initialises the driver, reads its sizes and rate and creates the buffers;
 * StartAsioDriver then lets it stream. From there the driver calls AsioBufferSwitchCallback for
 * each block, which turns the device's samples into floats, has ProcessAsioBlock fill the outputs
 * under AudioMutex and converts them back. These steps share the single AsioDriverState from
 * State(), so the driver has to be stopped before buffers or counts change. AsioOwnerEngine names
 * the engine that holds the device.
 */
#include "stream/AsioDriverLayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "platform/asio/AsioDriverCatalog.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "stream/DeviceCallbackLock.h"
#include "stream/StandaloneAudio.h"

namespace {

constexpr int kMaxDescriptors = 2 * kAsioMaxChannels;
constexpr int kNameLimit = 127;
constexpr int kNameKept = 124;

// buffers and channels list the inputs first and the outputs after them, so output j sits at
// inputCount + j: with 2 inputs, output 0 is entry 2. A null driver means closed.
struct AsioDriverState {
    IAsioDriver* driver = nullptr;
    int driverIndex = -1;
    HWND window = nullptr;
    std::int32_t minimumSize = 0;
    std::int32_t maximumSize = 0;
    std::int32_t preferredSize = 0;
    std::int32_t granularity = 0;
    double sampleRate = 0;
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    std::array<std::unique_ptr<float[]>, kAsioMaxChannels> inputBuffers;
    std::array<std::unique_ptr<float[]>, kAsioMaxChannels> outputBuffers;
    // The pointers the engine reads, kept beside the owned arrays.
    std::array<float*, kAsioMaxChannels> inputPointers{};
    std::array<float*, kAsioMaxChannels> outputPointers{};
    std::array<AsioBufferInfo, kMaxDescriptors> buffers{};
    std::array<AsioChannelInfo, kMaxDescriptors> channels{};
    // The driver is given this struct's address and calls through it while streaming, so it cannot
    // be a local of the opening call.
    AsioCallbacks callbacks{};
    std::int32_t suspendCount = 0;
    // Set while the driver stops for a close: its thread may wait for the audio mutex meanwhile.
    std::atomic<bool> closing{false};
};

AsioDriverState& State() {
    static AsioDriverState state;
    return state;
}

// In plugin run mode the name list stays empty and OpenAsioDriver fails, so no driver is ever set.
bool CatalogAvailable() { return !IsPluginRunMode(); }

void ShowAsioError(const char* text) { AfxMessageBox(text, MB_OK | MB_ICONERROR); }

void SampleRateDidChange(double) {}

// AsioMessageCallback does not report time info as supported, so the driver delivers its blocks
// through bufferSwitch and this one only fills the slot.
void* BufferSwitchTimeInfo(void*, std::int32_t, std::int32_t) { return nullptr; }

void DisposeAsioBuffers() {
    AsioDriverState& s = State();
    if (s.driver) s.driver->disposeBuffers();
    // All slots are cleared, not just those in use, so this also tidies up after CreateAsioBuffers
    // has failed halfway.
    for (int k = 0; k < kAsioMaxChannels; ++k) {
        s.inputBuffers[static_cast<std::size_t>(k)].reset();
        s.outputBuffers[static_cast<std::size_t>(k)].reset();
        s.inputPointers[static_cast<std::size_t>(k)] = nullptr;
        s.outputPointers[static_cast<std::size_t>(k)] = nullptr;
    }
}

bool CreateAsioBuffers() {
    AsioDriverState& s = State();
    // Larger blocks than the components' buffers would be written past their ends.
    if (s.preferredSize <= 0 || s.preferredSize > kAsioMaxFrames) return false;
    const int total = s.inputCount + s.outputCount;
    for (int i = 0; i < s.inputCount; ++i) s.buffers[static_cast<std::size_t>(i)] = {1, i, {nullptr, nullptr}};
    for (int j = 0; j < s.outputCount; ++j)
        s.buffers[static_cast<std::size_t>(s.inputCount + j)] = {0, j, {nullptr, nullptr}};
    if (s.driver->createBuffers(s.buffers.data(), total, s.preferredSize, &s.callbacks) != kAsioOk) return false;
    for (int k = 0; k < total; ++k) {
        AsioChannelInfo& info = s.channels[static_cast<std::size_t>(k)];
        // Channel number and direction are the question, the rest is the driver's answer. The type
        // kept here picks the conversion for that channel in each block.
        info = AsioChannelInfo{};
        info.channel = s.buffers[static_cast<std::size_t>(k)].channelNum;
        info.isInput = s.buffers[static_cast<std::size_t>(k)].isInput;
        if (s.driver->getChannelInfo(&info) != kAsioOk) return false;
    }
    const auto size = static_cast<std::size_t>(s.preferredSize);
    for (int i = 0; i < s.inputCount; ++i) {
        s.inputBuffers[static_cast<std::size_t>(i)] = std::make_unique<float[]>(size);
        s.inputPointers[static_cast<std::size_t>(i)] = s.inputBuffers[static_cast<std::size_t>(i)].get();
    }
    for (int j = 0; j < s.outputCount; ++j) {
        s.outputBuffers[static_cast<std::size_t>(j)] = std::make_unique<float[]>(size);
        s.outputPointers[static_cast<std::size_t>(j)] = s.outputBuffers[static_cast<std::size_t>(j)].get();
    }
    return true;
}

CString ChannelName(int channel, bool input) {
    AsioDriverState& s = State();
    if (!s.driver) return CString();
    AsioChannelInfo info;
    info.channel = channel;
    info.isInput = input ? 1 : 0;
    if (s.driver->getChannelInfo(&info) != kAsioOk) return CString();
    // A driver may fill the whole name field, so the end is set by hand.
    info.name[sizeof info.name - 1] = 0;
    return CString(info.name);
}

// Beyond -1 and 1 the product would not fit the integer; NaN has no integer at all.
double Limited(float x) {
    if (std::isnan(x)) return 0.0;
    return std::clamp(static_cast<double>(x), -1.0, 1.0);
}

// Sizes of the formats ConvertAsioOutput can only silence. An unknown type gives 0, and its buffer
// is left untouched because its size is not known.
int ZeroBytesPerFrame(std::int32_t type) {
    switch (type) {
    case kAsioInt16Msb: return 2;
    case kAsioInt24Msb: return 3;
    case kAsioInt32Msb:
    case kAsioFloat32Msb:
    case kAsioInt32Msb16:
    case kAsioInt32Msb18:
    case kAsioInt32Msb20:
    case kAsioInt32Msb24:
    case kAsioInt32Lsb16:
    case kAsioInt32Lsb18:
    case kAsioInt32Lsb20:
    case kAsioInt32Lsb24: return 4;
    case kAsioFloat64Msb:
    case kAsioFloat64Lsb: return 8;
    default: return 0;
    }
}

}  // namespace

// --- Catalogue and channels

void GetAsioDriverNames(std::vector<CString>& names) {
    if (!CatalogAvailable()) return;
    AsioDriverCatalog& catalog = AsioDriverCatalog::Get();
    const int count = catalog.GetCount();
    for (int i = 0; i < count; ++i) {
        CString name = catalog.GetName(i);
        // A name of 130 characters becomes 124 plus three dots, 127 in all; one of exactly 127
        // stays whole.
        if (name.GetLength() > kNameLimit) name = name.Left(kNameKept) + "...";
        names.push_back(name);
    }
}

int GetAsioInputChannelCount() { return State().driver ? State().inputCount : 0; }
int GetAsioOutputChannelCount() { return State().driver ? State().outputCount : 0; }
CString GetAsioInputChannelName(int channel) { return ChannelName(channel, true); }
CString GetAsioOutputChannelName(int channel) { return ChannelName(channel, false); }

// --- Device control

bool OpenAsioDriver(int index, HWND window) {
    if (!CatalogAvailable()) return false;
    AsioDriverState& s = State();
    if (s.driver && s.driverIndex == index && s.window == window) return true;
    CloseAsioDriver();
    // Kept because AsioMessageCallback posts the driver's reset request to this window.
    s.window = window;
    AsioDriverCatalog& catalog = AsioDriverCatalog::Get();
    IAsioDriver* driver = nullptr;
    if (catalog.Open(index, &driver) != kAsioOk || !driver) {
        s.driver = nullptr;
        ShowAsioError("ASIO Error: Couldn't open driver");
        return false;
    }
    s.driver = driver;
    s.driverIndex = index;
    const char* error = nullptr;
    std::int32_t inputs = 0, outputs = 0;
    if (!driver->init(window)) {
        error = "ASIO Error: Couldn't initialise driver";
    } else if (driver->getChannels(&inputs, &outputs) != kAsioOk) {
        error = "ASIO Error: getChannels call failed";
    } else {
        // The arrays in the state have a fixed size, so channels beyond kAsioMaxChannels are
        // ignored. The loops over inputCount and outputCount rely on this limit.
        s.inputCount = std::clamp(inputs, 0, kAsioMaxChannels);
        s.outputCount = std::clamp(outputs, 0, kAsioMaxChannels);
        if (driver->getBufferSize(&s.minimumSize, &s.maximumSize, &s.preferredSize, &s.granularity) != kAsioOk) {
            error = "ASIO Error: getBufferSize call failed";
        } else if (driver->getSampleRate(&s.sampleRate) != kAsioOk) {
            error = "ASIO Error: getSampleRate call failed";
        } else {
            // CreateAsioBuffers hands these to the driver, so they must be set first.
            s.callbacks.bufferSwitch = &AsioBufferSwitchCallback;
            s.callbacks.sampleRateDidChange = &SampleRateDidChange;
            s.callbacks.asioMessage = &AsioMessageCallback;
            s.callbacks.bufferSwitchTimeInfo = &BufferSwitchTimeInfo;
            if (!CreateAsioBuffers()) error = "ASIO Error: Failed to create buffers";
        }
    }
    if (!error) return true;
    // Closed before the message box opens: a modal box runs a message loop, and code called from
    // it should find no half-open driver.
    CloseAsioDriver();
    ShowAsioError(error);
    return false;
}

bool StartAsioDriver() {
    AsioDriverState& s = State();
    if (!s.driver) return false;
    // While suspended this counts as a success and starts nothing; the last ResumeAsio starts the
    // driver.
    if (s.suspendCount != 0) return true;
    if (s.driver->start() == kAsioOk) return true;
    ShowAsioError("ASIO Error : Couldn't start audio stream");
    return false;
}

void CloseAsioDriver() {
    AsioDriverState& s = State();
    if (s.driver) {
        // Stopped before any buffer goes, so the driver's thread no longer reads them.
        s.closing = true;
        s.driver->stop();
        s.closing = false;
        DisposeAsioBuffers();
        AsioDriverCatalog::Get().Release(s.driverIndex);
    }
    // suspendCount is kept, so a driver opened during a suspension stays silent until ResumeAsio.
    s.driver = nullptr;
    s.driverIndex = -1;
    s.inputCount = 0;
    s.outputCount = 0;
}

void SuspendAsio() {
    AsioDriverState& s = State();
    // Suspensions nest: after two of them, the first resume only lowers the count from 2 to 1, and
    // the second, from 1 to 0, starts the driver. They are counted without a driver too.
    if (s.suspendCount++ == 0 && s.driver) {
        s.closing = true;
        s.driver->stop();
        s.closing = false;
    }
}

void ResumeAsio() {
    AsioDriverState& s = State();
    if (s.suspendCount < 1) return;
    if (s.suspendCount-- == 1 && s.driver) s.driver->start();
}

int GetAsioSuspendCount() { return State().suspendCount; }

void SetAsioOwnerSynth(IComponentEngine* synth) {
    if (!synth || synth == AsioOwnerEngine) return;
    // The old owner lets go before the new one starts, because there is one driver for both.
    // AsioOwnerEngine is not yet the new engine while StartAsio runs.
    if (AsioOwnerEngine) AsioOwnerEngine->AudioDevices().StopAsio(false);
    synth->AudioDevices().StartAsio(true);
    AsioOwnerEngine = synth;
}

void ReleaseAsioForSynth(IComponentEngine* synth) {
    if (!synth || synth != AsioOwnerEngine) return;
    // The driver stops before the owner is cleared, so no block is still being processed when the
    // owner changes.
    CloseAsioDriver();
    AsioOwnerEngine = nullptr;
    // Nothing plays once the owner is gone; another engine starts from a stopped device.
    if (AudioState == 2) AudioState = 0;
}

void ShowAsioControlPanel() {
    AsioDriverState& s = State();
    if (!s.driver) {
        ShowAsioError("ASIO Error: No driver open");
        return;
    }
    s.driver->controlPanel();
    s.driver->getSampleRate(&s.sampleRate);
}

float GetAsioSampleRate() { return static_cast<float>(State().sampleRate); }

bool SetAsioSampleRate(std::int32_t rate) {
    AsioDriverState& s = State();
    // The wish is stored even without a driver. With one, the rate is read back, so after a
    // refusal the state holds what the driver reports.
    s.sampleRate = rate;
    if (!s.driver) return true;
    const bool accepted = s.driver->setSampleRate(rate) == kAsioOk;
    s.driver->getSampleRate(&s.sampleRate);
    return accepted;
}

int GetOpenAsioDriverIndex() { return State().driver ? State().driverIndex : -1; }
std::int32_t GetAsioDriverMinBufferSize() { return State().driver ? State().minimumSize : 0; }
std::int32_t GetAsioDriverMaxBufferSize() { return State().driver ? State().maximumSize : 0; }
std::int32_t GetAsioDriverPreferredBufferSize() { return State().driver ? State().preferredSize : 0; }
std::int32_t GetAsioDriverGranularity() { return State().driver ? State().granularity : 0; }

// --- Sample conversion

void ConvertAsioInput(float* floats, const void* samples, std::int32_t type, std::int32_t frames) {
    if (!floats || frames <= 0) return;
    const auto n = static_cast<std::size_t>(frames);
    if (!samples) {
        std::fill_n(floats, n, 0.0f);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(samples);
    switch (type) {
    case kAsioInt16Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            std::int16_t v;
            std::memcpy(&v, bytes + 2 * k, 2);
            // -32768 becomes -1.0 and 16384 becomes 0.5; 32767 stays just under 1.0.
            floats[k] = static_cast<float>(v) * (1.0f / 32768.0f);
        }
        break;
    case kAsioInt24Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            // The three bytes form the upper part of a 32-bit integer, so the top bit is the sign.
            const std::uint32_t raw = (std::uint32_t{bytes[3 * k]} << 8) | (std::uint32_t{bytes[3 * k + 1]} << 16) |
                                      (std::uint32_t{bytes[3 * k + 2]} << 24);
            // The bytes 00 00 40 give 0x40000000; divided by 256 and by 8388608 that is 0.5.
            const auto v = static_cast<std::int32_t>(raw);
            floats[k] = static_cast<float>(v) * (1.0f / 256.0f) * (1.0f / 8388608.0f);
        }
        break;
    case kAsioInt32Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            std::int32_t v;
            std::memcpy(&v, bytes + 4 * k, 4);
            // Worked out in double, since a float holds only 24 significant bits; the single
            // rounding comes at the end.
            floats[k] = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
        }
        break;
    case kAsioFloat32Lsb: std::memcpy(floats, bytes, n * sizeof(float)); break;
    default: std::fill_n(floats, n, 0.0f); break;
    }
}

void ConvertAsioOutput(const float* floats, void* samples, std::int32_t type, std::int32_t frames) {
    if (!floats || !samples || frames <= 0) return;
    const auto n = static_cast<std::size_t>(frames);
    auto* bytes = static_cast<std::uint8_t*>(samples);
    switch (type) {
    case kAsioInt16Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            // 1.0 gives 32767.49999, cut to 32767, and -1.0 gives -32767, so the value always
            // fits.
            const auto v = static_cast<std::int16_t>(std::trunc(Limited(floats[k]) * 32767.49999));
            std::memcpy(bytes + 2 * k, &v, 2);
        }
        break;
    case kAsioInt24Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            // 8388607 is the largest signed 24-bit value and exact as a float. The low byte goes
            // first: -1.0 becomes -8388607, stored as 01 00 80.
            const auto v = static_cast<std::int32_t>(std::trunc(static_cast<float>(Limited(floats[k])) * 8388607.0f));
            const auto u = static_cast<std::uint32_t>(v);
            bytes[3 * k] = static_cast<std::uint8_t>(u);
            bytes[3 * k + 1] = static_cast<std::uint8_t>(u >> 8);
            bytes[3 * k + 2] = static_cast<std::uint8_t>(u >> 16);
        }
        break;
    case kAsioInt32Lsb:
        for (std::size_t k = 0; k < n; ++k) {
            // Double is needed here: as a float the factor would round up to 2147483648, one more
            // than the integer can hold.
            const auto v = static_cast<std::int32_t>(std::trunc(Limited(floats[k]) * 2147483647.49999));
            std::memcpy(bytes + 4 * k, &v, 4);
        }
        break;
    case kAsioFloat32Lsb: std::memcpy(bytes, floats, n * sizeof(float)); break;
    default:
        if (const int size = ZeroBytesPerFrame(type)) std::memset(bytes, 0, n * static_cast<std::size_t>(size));
        break;
    }
}

// --- Callbacks

void AsioBufferSwitchCallback(std::int32_t doubleBufferIndex, std::int32_t) {
    AudioThreadScope audioThread;
    AsioDriverState& s = State();
    // The driver works on one half of its double buffer while this block uses the other, and the
    // index names the half to use.
    const int h = doubleBufferIndex ? 1 : 0;
    const auto frames = s.preferredSize;
    for (int i = 0; i < s.inputCount; ++i)
        ConvertAsioInput(s.inputPointers[static_cast<std::size_t>(i)], s.buffers[static_cast<std::size_t>(i)].buffers[h],
                         s.channels[static_cast<std::size_t>(i)].type, frames);
    CSingleLock audio(&AudioMutex);
    if (LockAudioMutexUnlessClosing(audio, s.closing)) {
        ProcessAsioBlock(s.inputPointers.data(), s.outputPointers.data(), frames, s.inputCount, s.outputCount);
    } else {
        // Without the lock the engine must not run. The outputs are zeroed, as they may still hold
        // the previous block and would repeat it.
        for (int j = 0; j < s.outputCount; ++j)
            std::fill_n(s.outputPointers[static_cast<std::size_t>(j)], static_cast<std::size_t>(frames), 0.0f);
    }
    audio.Unlock();
    for (int j = 0; j < s.outputCount; ++j) {
        const auto k = static_cast<std::size_t>(s.inputCount + j);
        ConvertAsioOutput(s.outputPointers[static_cast<std::size_t>(j)], s.buffers[k].buffers[h], s.channels[k].type,
                          frames);
    }
    // Tells drivers that can use it that the output is ready early; the result is ignored, since
    // others just report the call as not present.
    if (s.driver) s.driver->outputReady();
}

std::int32_t AsioMessageCallback(std::int32_t selector, std::int32_t value, void*, double*) {
    switch (selector) {
    case kAsioSelectorSupported:
        // Must list the requests answered below, or the driver may not send them.
        return value == kAsioEngineVersion || value == kAsioResetRequest || value == kAsioResyncRequest ||
                       value == kAsioLatenciesChanged
                   ? 1
                   : 0;
    case kAsioEngineVersion: return 2;
    // The reset is posted, not done here: closing the driver inside its own callback could wait
    // for the very call it is in.
    case kAsioResetRequest: PostMessage(State().window, WM_COMMAND, kAsioResetCommand, 0); return 1;
    case kAsioResyncRequest:
    case kAsioLatenciesChanged: return 1;
    default: return 0;
    }
}
