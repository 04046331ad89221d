#pragma once
// The system's HID devices through hidapi (its hidraw build), opened with dlopen on first use so
// that the engine loads on a machine without it: there HID devices are simply absent, and the
// first TakeUnavailableMessage says why.
#include <memory>
#include <mutex>
#include <string>

#include "devices/hid/IHidBackend.h"

class HidapiBackend : public IHidBackend {
public:
    static constexpr const char* kLibraryName = "libhidapi-hidraw.so.0";

    // library: the name handed to the loader (tests name a missing one).
    explicit HidapiBackend(std::string library = kLibraryName);
    ~HidapiBackend() override;
    HidapiBackend(const HidapiBackend&) = delete;
    HidapiBackend& operator=(const HidapiBackend&) = delete;

    std::vector<HidDeviceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    int Read(HidHandle handle, unsigned char* data, std::size_t size, int timeoutMs) override;
    int Write(HidHandle handle, const unsigned char* data, std::size_t size) override;
    void Close(HidHandle handle) override;
    // HIDIOCGRDESC on the device node (hidapi's paths are /dev/hidraw*).
    std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path) override;
    std::string TakeUnavailableMessage() override;

    // Loads the library once; false when it or one of its functions is missing.
    bool IsAvailable();

private:
    struct Api;
    const Api* Load();

    std::string m_library;
    std::once_flag m_loadOnce;
    std::unique_ptr<Api> m_api;  // null when the library could not be loaded
    std::string m_loadError;
    std::mutex m_messageLock;
    bool m_messageTaken = false;
};

// The process's one hidapi back end.
HidapiBackend& GetHidapiBackend();
