/*
 * Looks up facts about the user and the machine in environment variables, the kernel's mount
 * table, device links and the interface list. The functions share no mutable state and keep no
 * results, so each call reads afresh. RootDiskSerial chains two of them: the mount table gives the
 * device behind "/", and the UUID link leading to that device gives the number. Failures come back
 * as empty text, except that a refused interface list has its own words.
 */
#include "platform/SystemInformation.h"

#include <linux/if_packet.h>
#include <sys/random.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/win32/Types.h"

namespace {

struct SpecialFolder {
    int csidl;
    // An XDG variable that names the folder itself, or null.
    const char* variable;
    // Path under the home folder, used when the variable is null, unset or not absolute.
    const char* belowHome;
};

// The shell's numbers as the XDG folders stand for them.
constexpr SpecialFolder kSpecialFolders[] = {
    {0x00, "XDG_DESKTOP_DIR", "Desktop"},      // desktop
    {0x05, "XDG_DOCUMENTS_DIR", "Documents"},  // personal documents
    {0x0D, "XDG_MUSIC_DIR", "Music"},          // music
    {0x0E, "XDG_VIDEOS_DIR", "Videos"},        // videos
    {0x10, "XDG_DESKTOP_DIR", "Desktop"},      // desktop directory
    {0x14, nullptr, ".local/share/fonts"},     // fonts
    {0x15, "XDG_TEMPLATES_DIR", "Templates"},  // templates
    {0x1A, "XDG_DATA_HOME", ".local/share"},   // application data
    {0x1C, "XDG_DATA_HOME", ".local/share"},   // local application data
    {0x20, "XDG_CACHE_HOME", ".cache"},        // internet cache
    {0x26, nullptr, ".local/lib"},             // programs
    {0x27, "XDG_PICTURES_DIR", "Pictures"},    // pictures
    {0x28, nullptr, ""},                       // the profile: the home folder
    {0x2A, nullptr, ".local/lib"},             // programs (x86)
};

}  // namespace

// The first table row with the number decides. With XDG_MUSIC_DIR unset and a home of /home/u,
// 0x0D leads to /home/u/Music; with the variable set to /data/music/ it leads to /data/music,
// since trailing slashes are cut, though a lone "/" stays.
CString UserSpecialFolder(int csidl) {
    for (const SpecialFolder& entry : kSpecialFolders) {
        if (entry.csidl != csidl) continue;
        std::string folder;
        // Relative values are invalid for the XDG variables and are ignored.
        if (const char* value = entry.variable ? std::getenv(entry.variable) : nullptr; value && value[0] == '/')
            folder = value;
        else if (std::string home = qm::HomeFolder(); !home.empty())
            folder = *entry.belowHome ? home + "/" + entry.belowHome : home;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty()) return CString();
        const CString path = qm::FromNativePath(folder);
        if (!qm::EnsureFolderExists(path)) return CString();
        return path;
    }
    return CString();
}

CString NewGuidText() {
    GUID guid{};
    auto* bytes = reinterpret_cast<unsigned char*>(&guid);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // carries on behind the bytes already filled.
    while (filled < sizeof guid) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof guid - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return CString();
        }
        filled += static_cast<std::size_t>(got);
    }
    // Stamps the version and variant bits over random ones: a Data3 of 0xABCD becomes 0x4BCD, and
    // a first Data4 byte of 0xFF becomes 0xBF. The other 122 bits stay random.
    guid.Data3 = static_cast<std::uint16_t>((guid.Data3 & 0x0FFF) | 0x4000);
    guid.Data4[0] = static_cast<std::uint8_t>((guid.Data4[0] & 0x3F) | 0x80);
    return ClsidToString(guid);
}

std::string RootMountSource(const std::string& mountInfoPath) {
    std::ifstream in(mountInfoPath);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint;
        if (!(fields >> id >> parent >> numbers >> root >> mountPoint) || mountPoint != "/") continue;
        std::string field;
        // The number of optional fields varies, so they are skipped up to the lone "-"; type and
        // source follow it. A line that ends before them is passed over and the search goes on.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        if (fields >> type >> source) return source;
    }
    return std::string();
}

CString DiskSerialFromUuidLinks(const std::string& linkFolder, const std::string& device) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (device.empty()) return CString();
    // Both sides are resolved to their final path before comparing, because the mount table may
    // itself name a link, such as a device mapper name.
    const fs::path target = fs::canonical(device, error);
    if (error) return CString();
    for (fs::directory_iterator it(linkFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code resolved;
        if (fs::canonical(it->path(), resolved) != target || resolved) continue;
        std::string digits;
        for (char c : it->path().filename().string())
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        if (digits.empty()) continue;
        // Keeps the last eight hex digits, which fit 32 bits: a name ending in 00a0c91e6bf6 gives
        // C91E6BF6. Dashes are gone by now, so 1234-ABCD gives 1234ABCD; %X drops leading zeros,
        // so 0012-ABCD gives 12ABCD.
        if (digits.size() > 8) digits.erase(0, digits.size() - 8);
        const auto serial = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
        return FormatString("%X", serial);
    }
    return CString();
}

CString RootDiskSerial() { return DiskSerialFromUuidLinks("/dev/disk/by-uuid", RootMountSource("/proc/self/mountinfo")); }

CString AdapterAddresses(InterfaceListGetter get, InterfaceListFreer free) {
    ifaddrs* list = nullptr;
    if (get(&list) != 0) return "Not Supported";
    CString result;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        const unsigned char* b = link->sll_addr;
        if (!(b[0] | b[1] | b[2] | b[3] | b[4] | b[5])) continue;
        const CString address = FormatString("%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
        // Searching the joined text is enough to find duplicates: an address is 17 characters
        // without a comma, so a match can only be one whole address.
        if (result.IsEmpty())
            result = address;
        else if (result.Find(address.GetString()) < 0)
            result += "," + address;
    }
    if (list) free(list);
    return result;
}
