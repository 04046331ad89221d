// libftdi1, faked: a context, a list of adapters (one unless fake_ftdi1_set_adapters says
// otherwise) and every call logged with its arguments; results are 0 unless scripted. The list
// call answers the number of adapters it listed; a scripted result below zero lists none. Writes
// are kept, with the monotonic time they were made at, for the tests to read back; the log shows
// a write as its length and, up to 8 bytes, its bytes in hexadecimal. Built a second time without
// ftdi_write_data (QM_FAKE_WITHOUT_WRITE) for the incomplete-library case.
#include <libftdi1/ftdi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FakeDriver.h"

namespace {

struct Write {
    std::vector<unsigned char> bytes;
    std::int64_t nanoseconds;
};

fakedriver::Library g_library;
std::mutex g_mutex;
int g_adapters = 1;
int g_contexts = 0;  // made and not freed
std::vector<Write> g_writes;
// Stand-ins for libusb's devices: only their addresses are used.
char g_devices[16];

std::string DeviceName(const libusb_device* device) {
    const char* place = reinterpret_cast<const char*>(device);
    if (place < g_devices || place >= g_devices + sizeof g_devices) return "unknown";
    return "adapter" + std::to_string(place - g_devices);
}

[[maybe_unused]] std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QM_FAKE_DRIVER_CONTROLS(ftdi1, g_library)

extern "C" {

// How many adapters the next list calls find (at most 16). Also forgets the writes.
void fake_ftdi1_set_adapters(int count) {
    std::lock_guard lock(g_mutex);
    g_adapters = count < 0 ? 0 : (count > 16 ? 16 : count);
    g_writes.clear();
}

int fake_ftdi1_open_contexts() {
    std::lock_guard lock(g_mutex);
    return g_contexts;
}

int fake_ftdi1_write_count() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_writes.size());
}

// Copies write number index (from 0) into bytes, at most capacity of them, and its time in
// nanoseconds of the monotonic clock; answers its length, -1 when there is no such write.
int fake_ftdi1_write(int index, unsigned char* bytes, int capacity, std::int64_t* nanoseconds) {
    std::lock_guard lock(g_mutex);
    if (index < 0 || index >= static_cast<int>(g_writes.size())) return -1;
    const Write& write = g_writes[static_cast<std::size_t>(index)];
    const int length = static_cast<int>(write.bytes.size());
    if (bytes && capacity > 0) std::memcpy(bytes, write.bytes.data(), static_cast<std::size_t>(std::min(length, capacity)));
    if (nanoseconds) *nanoseconds = write.nanoseconds;
    return length;
}

ftdi_context* ftdi_new(void) {
    if (g_library.Call("ftdi_new", 0) != 0) return nullptr;
    std::lock_guard lock(g_mutex);
    ++g_contexts;
    return new ftdi_context{};
}

void ftdi_free(ftdi_context* ftdi) {
    g_library.Call("ftdi_free", 0, static_cast<const void*>(ftdi));
    if (!ftdi) return;
    std::lock_guard lock(g_mutex);
    --g_contexts;
    delete ftdi;
}

int ftdi_usb_find_all(ftdi_context* ftdi, ftdi_device_list** devlist, int vendor, int product) {
    int adapters;
    {
        std::lock_guard lock(g_mutex);
        adapters = g_adapters;
    }
    const int result =
        static_cast<int>(g_library.Call("ftdi_usb_find_all", adapters, static_cast<const void*>(ftdi), vendor, product));
    if (!devlist) return result;
    *devlist = nullptr;
    ftdi_device_list** tail = devlist;
    for (int i = 0; i < result && i < static_cast<int>(sizeof g_devices); ++i) {
        *tail = new ftdi_device_list{nullptr, reinterpret_cast<libusb_device*>(&g_devices[i])};
        tail = &(*tail)->next;
    }
    return result;
}

void ftdi_list_free(ftdi_device_list** devlist) {
    g_library.Call("ftdi_list_free", 0);
    if (!devlist) return;
    while (ftdi_device_list* entry = *devlist) {
        *devlist = entry->next;
        delete entry;
    }
}

int ftdi_usb_open_dev(ftdi_context* ftdi, libusb_device* dev) {
    return static_cast<int>(g_library.Call("ftdi_usb_open_dev", 0, static_cast<const void*>(ftdi), DeviceName(dev)));
}

int ftdi_usb_close(ftdi_context* ftdi) {
    return static_cast<int>(g_library.Call("ftdi_usb_close", 0, static_cast<const void*>(ftdi)));
}

int ftdi_usb_reset(ftdi_context* ftdi) {
    return static_cast<int>(g_library.Call("ftdi_usb_reset", 0, static_cast<const void*>(ftdi)));
}

int ftdi_set_baudrate(ftdi_context* ftdi, int baudrate) {
    return static_cast<int>(g_library.Call("ftdi_set_baudrate", 0, static_cast<const void*>(ftdi), baudrate));
}

int ftdi_set_line_property(ftdi_context* ftdi, ftdi_bits_type bits, ftdi_stopbits_type sbit, ftdi_parity_type parity) {
    return static_cast<int>(g_library.Call("ftdi_set_line_property", 0, static_cast<const void*>(ftdi),
                                           static_cast<int>(bits), static_cast<int>(sbit), static_cast<int>(parity)));
}

int ftdi_set_line_property2(ftdi_context* ftdi, ftdi_bits_type bits, ftdi_stopbits_type sbit, ftdi_parity_type parity,
                            ftdi_break_type break_type) {
    return static_cast<int>(g_library.Call("ftdi_set_line_property2", 0, static_cast<const void*>(ftdi),
                                           static_cast<int>(bits), static_cast<int>(sbit), static_cast<int>(parity),
                                           static_cast<int>(break_type)));
}

int ftdi_setflowctrl(ftdi_context* ftdi, int flowctrl) {
    return static_cast<int>(g_library.Call("ftdi_setflowctrl", 0, static_cast<const void*>(ftdi), flowctrl));
}

int ftdi_setrts(ftdi_context* ftdi, int state) {
    return static_cast<int>(g_library.Call("ftdi_setrts", 0, static_cast<const void*>(ftdi), state));
}

int ftdi_tcioflush(ftdi_context* ftdi) {
    return static_cast<int>(g_library.Call("ftdi_tcioflush", 0, static_cast<const void*>(ftdi)));
}

#ifndef QM_FAKE_WITHOUT_WRITE
int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf, int size) {
    std::string shown = "[" + std::to_string(size) + "]";
    if (buf && size > 0 && size <= 8) {
        shown.clear();
        for (int i = 0; i < size; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", buf[i]);
            shown += pair;
        }
    }
    const int result =
        static_cast<int>(g_library.Call("ftdi_write_data", size, static_cast<const void*>(ftdi), shown, size));
    if (buf && size > 0) {
        std::lock_guard lock(g_mutex);
        g_writes.push_back({std::vector<unsigned char>(buf, buf + size), Now()});
    }
    return result;
}
#endif

}  // extern "C"
