#pragma once
// What CHidDevice needs of the system's HID access: the present devices, a handle by path, reads
// with a time-out, writes, and the report descriptor. The engine's one implementation is hidapi
// (HidapiBackend); tests drive the layer through a scripted one.
//
// A handle is used by one thread at a time for reads and by one at a time for writes; CHidDevice
// opens a device twice, one handle for each direction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HidDeviceInfo {
    std::string path;        // what Open takes
    std::string hardwareId;  // "vid_…&pid_…&rev_…" as the system gives it (any case)
    std::wstring product;
    std::wstring manufacturer;
};

struct HidHandleTag;
using HidHandle = HidHandleTag*;

class IHidBackend {
public:
    virtual ~IHidBackend() = default;

    // Empty when there are none, or when the system's HID access is missing.
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // Null when the device cannot be opened.
    virtual HidHandle Open(const std::string& path) = 0;
    // Bytes read into data (at most size), 0 when nothing came within the time-out, -1 on failure.
    virtual int Read(HidHandle handle, unsigned char* data, std::size_t size, int timeoutMs) = 0;
    // Bytes written, -1 on failure. data[0] is the report ID.
    virtual int Write(HidHandle handle, const unsigned char* data, std::size_t size) = 0;
    virtual void Close(HidHandle handle) = 0;
    // The device's report descriptor; empty when it cannot be read.
    virtual std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path) = 0;
    // Why HID devices are not available, the first time it is asked; empty after that and
    // whenever they are.
    virtual std::string TakeUnavailableMessage() { return {}; }
};
