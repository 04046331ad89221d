/*
 * Builds the list of COM numbers and device paths from two sources: the pins in a registry text
 * and a scan of the device folder. The pins are parsed first and reserve their numbers and paths;
 * the scanned devices, sorted by kind and number, fill the gaps. Nothing is cached, so a lookup by
 * number repeats the registry read and the scan, and a number that is not pinned can change as
 * devices come and go. The only shared state is the folder name, guarded by a mutex.
 */
#include "devices/serial/SerialPortTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <set>
#include <utility>

#include "platform/registry/Registry.h"

namespace {

std::mutex g_folderMutex;
std::string g_deviceFolder = "/dev";

// Returns a copy, so the scan runs without holding the mutex.
std::string DeviceFolder() {
    std::lock_guard lock(g_folderMutex);
    return g_deviceFolder;
}

// The result is a view into the caller's text and lives no longer than it. The casts matter
// because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string ReadPinsText() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSerialPortsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string text;
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for type and size, so the buffer can be sized before the second
    // one fills it.
    if (RegQueryValueEx(key, kSerialPortsValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        text.resize(size);
        if (RegQueryValueEx(key, kSerialPortsValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS)
            text.clear();
        // The second query may report another size; the minimum only ever shortens the text. The
        // cut at the first NUL drops the terminator that a stored string can carry.
        text.resize(std::min<std::size_t>(size, text.size()));
        if (const std::size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
    }
    RegCloseKey(key);
    return text;
}

// A serial driver is behind a ttyS node when its port type is not "unknown".
bool HasSerialDriver(const std::string& path) {
    // Non-blocking, so a port without a carrier does not hold up the listing. A node that cannot
    // be opened counts as having no driver.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    serial_struct info{};
    const bool present = ::ioctl(descriptor, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(descriptor);
    return present;
}

struct PresentDevice {
    int kind;
    long number;
    std::string path;
};

std::vector<std::string> PresentDevices() {
    // The position here is both the sort rank and the kind number; the driver check below relies
    // on ttyS being 3.
    static constexpr std::string_view kKinds[] = {"ttyUSB", "ttyACM", "rfcomm", "ttyS"};
    const std::string folder = DeviceFolder();
    std::vector<PresentDevice> found;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name = entry->d_name;
            for (int kind = 0; kind < 4; ++kind) {
                const std::string_view prefix = kKinds[kind];
                if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
                const std::string_view digits = name.substr(prefix.size());
                long number = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
                // The whole rest of the name must be a number: ttyUSB0 passes, ttyUSB0x does not.
                if (error != std::errc() || end != digits.data() + digits.size()) continue;
                std::string path = folder + "/" + std::string(name);
                if (kind == 3 && !HasSerialDriver(path)) continue;
                found.push_back({kind, number, std::move(path)});
            }
        }
        ::closedir(directory);
    }
    // readdir gives no useful order, and comparing numbers puts ttyUSB2 before ttyUSB10, which
    // comparing names would not.
    std::sort(found.begin(), found.end(), [](const PresentDevice& a, const PresentDevice& b) {
        return std::pair(a.kind, a.number) < std::pair(b.kind, b.number);
    });
    std::vector<std::string> paths;
    for (PresentDevice& device : found) paths.push_back(std::move(device.path));
    return paths;
}

}  // namespace

std::vector<SerialPortEntry> ParseSerialPortPins(std::string_view text) {
    std::vector<SerialPortEntry> pins;
    std::set<std::int32_t> taken;
    while (!text.empty()) {
        // Either character ends a line, so "\r\n" leaves an empty line in between, which is
        // dropped for having no '='.
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view path = Trim(line.substr(equals + 1));
        // Four characters are "COM" and at least one more, which makes the fixed indexes below
        // valid.
        if (name.size() < 4 || path.empty()) continue;
        if (std::tolower(static_cast<unsigned char>(name[0])) != 'c' ||
            std::tolower(static_cast<unsigned char>(name[1])) != 'o' ||
            std::tolower(static_cast<unsigned char>(name[2])) != 'm')
            continue;
        std::int32_t number = 0;
        const char* first = name.data() + 3;
        const auto [last, error] = std::from_chars(first, name.data() + name.size(), number);
        // COM12 gives 12; COM0, COM1a and a number too large for 32 bits are left out.
        if (error != std::errc() || last != name.data() + name.size() || number < 1) continue;
        if (!taken.insert(number).second) continue;
        pins.push_back({number, std::string(path)});
    }
    return pins;
}

std::vector<SerialPortEntry> SerialPortTable() {
    std::vector<SerialPortEntry> table = ParseSerialPortPins(ReadPinsText());
    std::set<std::int32_t> taken;
    std::set<std::string> pinnedPaths;
    // A pin stays in the table even when its device is absent, so its number remains reserved.
    for (const SerialPortEntry& pin : table) {
        taken.insert(pin.number);
        pinnedPaths.insert(pin.path);
    }
    // With COM1=/dev/ttyS0 and COM3=/dev/ttyACM0 pinned, a present ttyUSB0 gets 2, ttyUSB1 skips 3
    // and gets 4, and ttyACM0 is passed over as already pinned.
    std::int32_t next = 1;
    for (std::string& path : PresentDevices()) {
        if (pinnedPaths.count(path)) continue;
        while (taken.count(next)) ++next;
        taken.insert(next);
        table.push_back({next, std::move(path)});
    }
    std::sort(table.begin(), table.end(),
              [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.number < b.number; });
    return table;
}

std::string SerialPortPath(std::int32_t number) {
    for (SerialPortEntry& entry : SerialPortTable())
        if (entry.number == number) return std::move(entry.path);
    return {};
}

void SetSerialDeviceFolderForTests(std::string folder) {
    std::lock_guard lock(g_folderMutex);
    g_deviceFolder = folder.empty() ? "/dev" : std::move(folder);
}
