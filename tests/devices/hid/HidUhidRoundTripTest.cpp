// A real round trip through the kernel: a virtual HID device made with /dev/uhid (its hidraw node
// appears as for a USB device), listed and opened through hidapi, a command written, the device's
// echo read back. Only where /dev/uhid is writable and hidapi is installed; elsewhere skipped.
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/hid/CHidDevice.h"
#include "devices/hid/HidapiBackend.h"

namespace {

// Vendor page, 64 bytes in and 64 out, no report ID.
const std::uint8_t kDescriptor[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                                    0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01,
                                    0x91, 0x02, 0xC0};
constexpr std::uint32_t kVendor = 0x1209, kProduct = 0x7a51;

// Owns the /dev/uhid descriptor and plays the device's side of the exchange. IsOpen has to be
// checked before Create, and Create has to succeed before reports can flow.
class VirtualHid {
public:
    VirtualHid() : m_descriptor(open("/dev/uhid", O_RDWR | O_CLOEXEC)) {}
    ~VirtualHid() {
        if (m_descriptor < 0) return;
        uhid_event event{};
        event.type = UHID_DESTROY;
        // The result is ignored because a destructor has no way to report it; the close that
        // follows ends the virtual device as well.
        [[maybe_unused]] const ssize_t written = write(m_descriptor, &event, sizeof event);
        close(m_descriptor);
    }
    bool IsOpen() const { return m_descriptor >= 0; }
    bool Create() {
        uhid_event event{};
        event.type = UHID_CREATE2;
        std::strcpy(reinterpret_cast<char*>(event.u.create2.name), "quillmere hid round trip");
        event.u.create2.rd_size = sizeof kDescriptor;
        event.u.create2.bus = 0x03;  // USB
        event.u.create2.vendor = kVendor;
        event.u.create2.product = kProduct;
        // Appears as "rev_0100" in the id the test searches for, so the two must change together.
        event.u.create2.version = 0x0100;
        std::memcpy(event.u.create2.rd_data, kDescriptor, sizeof kDescriptor);
        return write(m_descriptor, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }
    // The payload of the next output report (after its report number), waiting at most 5 s.
    std::vector<std::uint8_t> NextOutput() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            pollfd wait{m_descriptor, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at the deadline again; a timeout and
            // a failed poll both just go round once more.
            if (poll(&wait, 1, 100) <= 0) continue;
            uhid_event event{};
            if (read(m_descriptor, &event, sizeof event) <= 0) return {};
            // The kernel also queues events such as start and open on this descriptor; they are
            // read and passed over until an output report comes.
            if (event.type == UHID_OUTPUT) {
                const std::uint8_t* data = event.u.output.data;
                std::size_t size = event.u.output.size;
                // A report that arrives with its leading zero report number loses that byte, so
                // index 0 is the first command byte.
                if (size == kHidReportSize && data[0] == 0) ++data, --size;
                return {data, data + size};
            }
        }
        return {};
    }
    bool SendInput(const std::vector<std::uint8_t>& payload) {
        uhid_event event{};
        event.type = UHID_INPUT2;
        // The payload has to fit the event's data array; the test sends 64 bytes, the input size
        // the descriptor declares.
        event.u.input2.size = static_cast<std::uint16_t>(payload.size());
        std::memcpy(event.u.input2.data, payload.data(), payload.size());
        return write(m_descriptor, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }

private:
    int m_descriptor;
};

TEST(HidUhidRoundTrip, AVirtualDeviceListsOpensAndEchoes) {
    VirtualHid device;
    if (!device.IsOpen()) GTEST_SKIP() << "no writable /dev/uhid here: the kernel round trip is not run";
    if (!GetHidapiBackend().IsAvailable()) GTEST_SKIP() << "libhidapi-hidraw0 is not installed (scripts/setup)";
    ASSERT_TRUE(device.Create());

    char id[64];
    std::snprintf(id, sizeof id, "vid_%04x&pid_%04x&rev_0100", kVendor, kProduct);
    // Declared after the virtual device and therefore destroyed before it, even when an ASSERT
    // leaves the test early.
    CHidDevice hid;
    std::vector<std::string> products, makers, ids;
    int place = -1;
    // The hidraw node appears some time after Create returns, so the list is read again every 50
    // ms. The loop stops at the first list holding the id, which keeps the index valid for Open.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (place < 0 && std::chrono::steady_clock::now() < end) {
        hid.Enumerate(products, makers, ids);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) place = static_cast<int>(i);
        if (place < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (place < 0) GTEST_SKIP() << "the virtual device's hidraw node did not appear or is not readable and writable";
    ASSERT_TRUE(hid.Open(place));
    ASSERT_TRUE(hid.WriteReport("0102FF"));
    std::vector<std::uint8_t> payload = device.NextOutput();
    // NextOutput returns an empty vector on a timeout or failed read, so the size is asserted
    // before indexing.
    ASSERT_GE(payload.size(), 3u);
    EXPECT_EQ(payload[0], 0x01);
    EXPECT_EQ(payload[1], 0x02);
    EXPECT_EQ(payload[2], 0xFF);
    // Brings the echo to exactly 64 bytes, padding with zeros if it is shorter.
    payload.resize(64);
    ASSERT_TRUE(device.SendInput(payload));
    const auto replyEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hid.GetLastReport().empty() && std::chrono::steady_clock::now() < replyEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // 64 bytes make 128 digits: the six of the command and 122 zeros.
    EXPECT_EQ(hid.GetLastReport(), "0102FF" + std::string(122, '0'));
    EXPECT_FALSE(hid.IsAwaitingReply());
    hid.Close();
}

}  // namespace
