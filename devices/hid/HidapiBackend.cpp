/*
 * Calls hidapi through function pointers looked up at run time. Listing, opening, reading, writing
 * and closing all go through Load, which does its work once and from then on returns the same
 * table, or null. With null, the list is empty, no device opens, and reads and writes return -1.
 * ReadReportDescriptor stands apart: it asks the kernel through the device node and needs no
 * library.
 */
#include "devices/hid/HidapiBackend.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <linux/hid.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

// The types come from hidapi's own declarations, so a pointer cannot drift from its function's
// signature; decltype alone makes no link to the symbol.
struct HidapiBackend::Api {
    void* library = nullptr;
    decltype(&hid_init) init = nullptr;
    decltype(&hid_enumerate) enumerate = nullptr;
    decltype(&hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&hid_open_path) openPath = nullptr;
    decltype(&hid_read_timeout) readTimeout = nullptr;
    decltype(&hid_write) write = nullptr;
    decltype(&hid_close) close = nullptr;
};

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    // A missing symbol gives null, and the false returned for it ends the chain of lookups in
    // Load.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::wstring WideOrEmpty(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

HidapiBackend::HidapiBackend(std::string library) : m_library(std::move(library)) {}

HidapiBackend::~HidapiBackend() {
    // The library stays loaded: a device handle opened through it may outlive this object only in
    // a process that is ending, and hid_exit would pull its state from under it.
}

const HidapiBackend::Api* HidapiBackend::Load() {
    // Callers arriving during the load wait for its end, after which m_api and m_loadError no
    // longer change and are read without a lock. A failure returns normally, so it counts as done
    // and is not tried again.
    std::call_once(m_loadOnce, [this] {
        void* library = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror may return null, which must not be added to a string.
            const char* why = dlerror();
            m_loadError = "the HID library " + m_library + " could not be loaded (" + (why ? why : "no reason given") +
                          "): no HID device can be listed or opened";
            return;
        }
        auto api = std::make_unique<Api>();
        api->library = library;
        const bool bound = Bind(library, "hid_init", api->init) && Bind(library, "hid_enumerate", api->enumerate) &&
                           Bind(library, "hid_free_enumeration", api->freeEnumeration) &&
                           Bind(library, "hid_open_path", api->openPath) &&
                           Bind(library, "hid_read_timeout", api->readTimeout) && Bind(library, "hid_write", api->write) &&
                           Bind(library, "hid_close", api->close);
        // bound is tested first, because init may be null after a failed lookup.
        if (!bound || api->init() != 0) {
            m_loadError = "the HID library " + m_library + " lacks a function or did not start: no HID device can be listed or opened";
            // Api holds plain pointers and does not close the library itself.
            dlclose(library);
            return;
        }
        // Stored only when complete: a non-null m_api means that every pointer is set and hid_init
        // succeeded.
        m_api = std::move(api);
    });
    return m_api.get();
}

bool HidapiBackend::IsAvailable() { return Load() != nullptr; }

std::string HidapiBackend::TakeUnavailableMessage() {
    if (IsAvailable()) return {};
    // IsAvailable has finished the load by now, so the error text is settled; the lock makes sure
    // that one caller alone receives it.
    const std::lock_guard lock(m_messageLock);
    if (m_messageTaken) return {};
    m_messageTaken = true;
    return m_loadError;
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate() {
    std::vector<HidDeviceInfo> devices;
    const Api* api = Load();
    if (!api) return devices;
    // Zero for both vendor and product matches every device.
    hid_device_info* list = api->enumerate(0, 0);
    for (const hid_device_info* device = list; device; device = device->next) {
        if (!device->path) continue;
        char id[64];
        // Four hexadecimal digits for each 16-bit number, as in "vid_0a1b&pid_0002&rev_0100":
        // always 26 characters, which fit the buffer.
        std::snprintf(id, sizeof id, "vid_%04x&pid_%04x&rev_%04x", device->vendor_id, device->product_id,
                      device->release_number);
        // The strings belong to the list and go with it when it is freed below, so they are copied
        // here.
        devices.push_back({device->path, id, WideOrEmpty(device->product_string),
                           WideOrEmpty(device->manufacturer_string)});
    }
    if (list) api->freeEnumeration(list);
    return devices;
}

HidHandle HidapiBackend::Open(const std::string& path) {
    const Api* api = Load();
    if (!api) return nullptr;
    return reinterpret_cast<HidHandle>(api->openPath(path.c_str()));
}

int HidapiBackend::Read(HidHandle handle, unsigned char* data, std::size_t size, int timeoutMs) {
    const Api* api = Load();
    if (!api || !handle) return -1;
    return api->readTimeout(reinterpret_cast<hid_device*>(handle), data, size, timeoutMs);
}

int HidapiBackend::Write(HidHandle handle, const unsigned char* data, std::size_t size) {
    const Api* api = Load();
    if (!api || !handle) return -1;
    return api->write(reinterpret_cast<hid_device*>(handle), data, size);
}

void HidapiBackend::Close(HidHandle handle) {
    const Api* api = Load();
    if (api && handle) api->close(reinterpret_cast<hid_device*>(handle));
}

std::vector<std::uint8_t> HidapiBackend::ReadReportDescriptor(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // This is a file descriptor of its own, independent of the hidapi handles, and is closed again
    // before the return.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return bytes;
    int size = 0;
    // The size is checked against the limit of the fixed array before it serves as a length.
    if (ioctl(descriptor, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        hidraw_report_descriptor report{};
        // The kernel reads this field to know how many bytes to copy, so it must be set before the
        // second request.
        report.size = static_cast<__u32>(size);
        if (ioctl(descriptor, HIDIOCGRDESC, &report) == 0) bytes.assign(report.value, report.value + report.size);
    }
    ::close(descriptor);
    return bytes;
}

HidapiBackend& GetHidapiBackend() {
    static HidapiBackend* backend = new HidapiBackend;  // never deleted: device layers use it until the end
    return *backend;
}
