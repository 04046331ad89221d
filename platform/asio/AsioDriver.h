#pragma once
// The driver interface the ASIO layer talks to: the calls, records and numbers the engine relies
// on, nothing more. Drivers are made by the catalogue (AsioDriverCatalog.h); on this platform they
// run on PortAudio devices, and tests add drivers of their own.
#include <cstdint>

using AsioError = std::int32_t;
constexpr AsioError kAsioOk = 0;
constexpr AsioError kAsioNotPresent = -1000;
constexpr AsioError kAsioHardwareMalfunction = -999;
constexpr AsioError kAsioInvalidParameter = -998;
constexpr AsioError kAsioInvalidMode = -997;
constexpr AsioError kAsioNoMemory = -994;

// Sample types of a channel.
enum AsioSampleType : std::int32_t {
    kAsioInt16Msb = 0,
    kAsioInt24Msb = 1,
    kAsioInt32Msb = 2,
    kAsioFloat32Msb = 3,
    kAsioFloat64Msb = 4,
    kAsioInt32Msb16 = 8,
    kAsioInt32Msb18 = 9,
    kAsioInt32Msb20 = 10,
    kAsioInt32Msb24 = 11,
    kAsioInt16Lsb = 16,
    kAsioInt24Lsb = 17,
    kAsioInt32Lsb = 18,
    kAsioFloat32Lsb = 19,
    kAsioFloat64Lsb = 20,
    kAsioInt32Lsb16 = 24,
    kAsioInt32Lsb18 = 25,
    kAsioInt32Lsb20 = 26,
    kAsioInt32Lsb24 = 27,
};

// Selectors of the message callback.
enum AsioMessageSelector : std::int32_t {
    kAsioSelectorSupported = 1,
    kAsioEngineVersion = 2,
    kAsioResetRequest = 3,
    kAsioBufferSizeChange = 4,
    kAsioResyncRequest = 5,
    kAsioLatenciesChanged = 6,
};

// One channel's double buffer: the driver fills both halves at createBuffers.
struct AsioBufferInfo {
    std::int32_t isInput = 0;
    std::int32_t channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

struct AsioChannelInfo {
    std::int32_t channel = 0;
    std::int32_t isInput = 0;
    std::int32_t isActive = 0;
    std::int32_t channelGroup = 0;
    std::int32_t type = 0;
    char name[32] = {};
};

struct AsioCallbacks {
    void (*bufferSwitch)(std::int32_t doubleBufferIndex, std::int32_t directProcess) = nullptr;
    void (*sampleRateDidChange)(double rate) = nullptr;
    std::int32_t (*asioMessage)(std::int32_t selector, std::int32_t value, void* message, double* option) = nullptr;
    void* (*bufferSwitchTimeInfo)(void* params, std::int32_t doubleBufferIndex, std::int32_t directProcess) = nullptr;
};

class IAsioDriver {
public:
    virtual ~IAsioDriver() = default;
    // The window handle of the application; false when the device cannot be used.
    virtual bool init(void* systemHandle) = 0;
    virtual AsioError getChannels(std::int32_t* inputs, std::int32_t* outputs) = 0;
    virtual AsioError getBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                    std::int32_t* granularity) = 0;
    virtual AsioError getSampleRate(double* rate) = 0;
    virtual AsioError setSampleRate(double rate) = 0;
    // The callbacks stay valid until disposeBuffers.
    virtual AsioError createBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t frames,
                                    const AsioCallbacks* callbacks) = 0;
    virtual AsioError disposeBuffers() = 0;
    // Fills the record for its channel and direction.
    virtual AsioError getChannelInfo(AsioChannelInfo* info) = 0;
    virtual AsioError start() = 0;
    virtual AsioError stop() = 0;
    virtual AsioError outputReady() = 0;
    virtual AsioError controlPanel() = 0;
};
