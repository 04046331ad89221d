// The system's file finder and what the system information components read: GUIDs, the disk
// serial from UUID links and the mount table, adapter addresses from an interface list, the
// user's special folders.
#include "platform/SystemInformation.h"

#include <gtest/gtest.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/FileFind.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qm::test::TempFolder;

// FindFile only tells whether there is a first entry; FindNextFile makes it current and tells
// whether another follows. The name is therefore read after the step, even when that step returned
// false, or the last entry would be lost.
std::vector<std::string> Found(const CString& pattern) {
    std::vector<std::string> names;
    CFileFind finder;
    for (bool more = finder.FindFile(pattern); more;) {
        more = finder.FindNextFile();
        names.emplace_back(finder.GetFileName().View());
    }
    return names;
}

// Makes a file of one byte; the temporary stream closes it at the end of the statement.
void Touch(const fs::path& path) { std::ofstream(path).put('x'); }

TEST(FileFind, WildcardsMatchTheLastElementWithoutCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The pattern has to cover the whole name, so "song.wa" does not match. As on Windows, "*.*"
    // and "song.*" also take a name without a dot. The long run of a's with several stars makes a
    // matcher go back repeatedly before it can say no.
    const Case cases[] = {
        {"song.wav", "*.wav", true},     {"SONG.WAV", "*.wav", true},     {"song.wav", "s?ng.*", true},
        {"song.wav", "*.mp3", false},    {"song", "*.*", true},           {"song", "song.*", true},
        {"song.wav", "*", true},         {"a", "?", true},                {"ab", "?", false},
        {"", "*", true},                 {"abc", "a*b*c*", true},         {"abcb", "*b", true},
        {"abcd", "*b", false},           {"x.tar.gz", "*.gz", true},      {"aaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*c", false},
        {".", "*", true},                {"..", "*.*", true},             {"song.wav", "song.wa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileFind::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FileFind, AFolderStarListsEveryEntryWithDotAndDotDotInDirectoryOrder) {
    TempFolder folder;
    for (const char* name : {"b.txt", "a.wav", "C.WAV"}) Touch(fs::path(folder.Path()) / name);
    fs::create_directory(fs::path(folder.Path()) / "sub");
    // The pattern ends in a backslash and a star here and uses a slash further down: both count as
    // the separator before the name part.
    const std::vector<std::string> all = Found(CString((folder.Path() + "\\*").c_str()));
    const std::set<std::string> names(all.begin(), all.end());
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "a.wav", "b.txt", "C.WAV", "sub"}));
    // A set hides duplicates, so equal sizes are what shows that no entry was listed twice.
    EXPECT_EQ(all.size(), names.size()) << "each once";

    std::vector<std::string> listed;
    // directory_iterator leaves out the two dot entries and gives the others in the file system's
    // own order, which the finder must keep and not sort.
    for (const auto& entry : fs::directory_iterator(folder.Path())) listed.push_back(entry.path().filename().string());
    std::vector<std::string> withoutDots;
    for (const std::string& name : all)
        if (name != "." && name != "..") withoutDots.push_back(name);
    EXPECT_EQ(withoutDots, listed) << "the file system's order";

    const std::vector<std::string> waves = Found(CString((folder.Path() + "/*.wav").c_str()));
    EXPECT_EQ(std::set<std::string>(waves.begin(), waves.end()), (std::set<std::string>{"a.wav", "C.WAV"}));
}

TEST(FileFind, NothingMatchingAMissingFolderOrAnEmptyPatternFindsNothing) {
    TempFolder folder;
    Touch(fs::path(folder.Path()) / "a.txt");
    EXPECT_TRUE(Found(CString((folder.Path() + "\\*.wav").c_str())).empty());
    EXPECT_TRUE(Found(CString((folder.Path() + "\\missing\\*").c_str())).empty());
    EXPECT_TRUE(Found("").empty());
    EXPECT_TRUE(Found(CString((folder.Path() + "\\").c_str())).empty()) << "a folder without a name part";
    CFileFind finder;
    // A step without a search before it must fail and leave an empty name.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "");
}

TEST(SystemInformation, GuidsAreRandomVersionFourInBraces) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const CString text = NewGuidText();
        ASSERT_EQ(text.GetLength(), 38);
        GUID guid{};
        ASSERT_TRUE(StringToClsid(text, guid)) << text.GetString();
        EXPECT_EQ(ClsidToString(guid), text) << "upper case";
        // The top four bits of the third field hold the version, so a text with 4xxx there passes.
        // The line below checks the variant: the top two bits of the next byte must be binary 10.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(std::string(text.View()));
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(SystemInformation, TheDiskSerialIsTheLowThirtyTwoBitsOfTheRootsUuid) {
    TempFolder folder;
    const fs::path links = fs::path(folder.Path()) / "by-uuid";
    fs::create_directory(links);
    // Plain files take the place of device nodes. The links point to them relative to their own
    // folder, so a link's target has to be resolved before it can be compared with the device.
    Touch(fs::path(folder.Path()) / "vda1");
    Touch(fs::path(folder.Path()) / "vda2");
    fs::create_symlink("../vda2", links / "0a1b2c3d-1111-2222-3333-444455556666");
    // The last eight digits are 0000ab12, which gives AB12 in upper case without the leading
    // zeros. The link to the other device must not be picked.
    fs::create_symlink("../vda1", links / "5f7d2a90-0b1c-4d2e-8f30-00000000ab12");
    // Points to the right device but has no hex digits in its name, so it must be passed over both
    // times.
    fs::create_symlink("../vda1", links / "zzzz");
    const std::string device = folder.Path() + "/vda1";
    EXPECT_EQ(DiskSerialFromUuidLinks(links.string(), device), "AB12") << "no leading zeros";
    fs::remove(links / "5f7d2a90-0b1c-4d2e-8f30-00000000ab12");
    // This short form has eight digits in all, so the whole of it is the serial once the hyphen is
    // gone.
    fs::create_symlink("../vda1", links / "1234-ABCD");
    EXPECT_EQ(DiskSerialFromUuidLinks(links.string(), device), "1234ABCD") << "a FAT volume's serial";
    EXPECT_EQ(DiskSerialFromUuidLinks(links.string(), folder.Path() + "/missing"), "");
    EXPECT_EQ(DiskSerialFromUuidLinks(links.string(), ""), "");
    EXPECT_EQ(DiskSerialFromUuidLinks(folder.Path() + "/none", device), "");
}

TEST(SystemInformation, TheRootsSourceComesFromTheMountTable) {
    TempFolder folder;
    const std::string table = folder.Path() + "/mountinfo";
    // The fifth field is the mount point, the fourth the root inside the mounted file system. The
    // first row has "/" in the fourth and must not count as the root. The optional field
    // "shared:1" stands in one row alone, so the source has to be found from the lone hyphen and
    // not by counting columns from the start.
    std::ofstream(table) << "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                            "25 1 252:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                            "26 25 0:5 / /dev rw - devtmpfs udev rw\n";
    EXPECT_EQ(RootMountSource(table), "/dev/vda1");
    // Opening the file again empties it, so the table now has no root row.
    std::ofstream(table) << "22 1 0:21 / /proc rw - proc proc rw\n";
    EXPECT_EQ(RootMountSource(table), "");
    EXPECT_EQ(RootMountSource(folder.Path() + "/missing"), "");
    // Asks the machine the test runs on. An empty serial passes, since not every system has such a
    // link; whatever comes must be upper case hex.
    const CString serial = RootDiskSerial();
    for (char c : serial.View()) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(c));
}

// An interface list as getifaddrs gives it: one packet entry per adapter, some without addresses.
struct FakeInterfaces {
    // The node points into its own entry. The link's family stays 0 unless AddPacket sets it, and
    // that is how Chain tells the two kinds apart.
    struct Entry {
        ifaddrs node{};
        sockaddr_ll link{};
        sockaddr other{};
        std::string name;
    };
    std::vector<Entry> entries;
    bool fail = false;

    void AddPacket(const char* name, std::vector<unsigned char> address) {
        Entry& e = entries.emplace_back();
        e.name = name;
        e.link.sll_family = AF_PACKET;
        e.link.sll_halen = static_cast<unsigned char>(address.size());
        // The address field has 8 bytes, so a longer address is cut while the length above keeps
        // its full size.
        std::memcpy(e.link.sll_addr, address.data(), std::min<std::size_t>(address.size(), 8));
    }
    void AddOther(const char* name) {
        Entry& e = entries.emplace_back();
        e.name = name;
        e.other.sa_family = AF_INET;
    }
    // Sets the pointers once all entries are in: adding an entry can move the vector's storage,
    // and the names with it, which would leave earlier pointers dangling. FakeGet calls it for
    // each request.
    void Chain() {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            e.node.ifa_name = e.name.data();
            e.node.ifa_addr = e.link.sll_family == AF_PACKET ? reinterpret_cast<sockaddr*>(&e.link) : &e.other;
            e.node.ifa_next = i + 1 < entries.size() ? &entries[i + 1].node : nullptr;
        }
    }
};
// The fakes are passed as plain function pointers and cannot carry a state, so the test leaves its
// list here and takes it away at the end.
FakeInterfaces* g_interfaces = nullptr;
int freed = 0;

int FakeGet(ifaddrs** list) {
    if (g_interfaces->fail) return -1;
    g_interfaces->Chain();
    *list = g_interfaces->entries.empty() ? nullptr : &g_interfaces->entries[0].node;
    return 0;
}
void FakeFree(ifaddrs*) { ++freed; }

TEST(SystemInformation, AdapterAddressesAreListedOnceInOrderWithoutEmptyOnes) {
    FakeInterfaces interfaces;
    g_interfaces = &interfaces;
    freed = 0;
    interfaces.AddPacket("lo", {0, 0, 0, 0, 0, 0});
    interfaces.AddPacket("eth0", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    interfaces.AddOther("eth0");
    interfaces.AddPacket("wlan0", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01});
    interfaces.AddPacket("bond0", {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    interfaces.AddPacket("ib0", {1, 2, 3, 4});
    // Four of the six entries drop out: lo has an all-zero address, the second eth0 is no packet
    // entry, bond0 repeats an address already listed, and ib0 has four bytes where six are
    // expected.
    EXPECT_EQ(AdapterAddresses(&FakeGet, &FakeFree), "00-1A-2B-3C-4D-5E,DE-AD-BE-EF-00-01");
    // The system's list has to be given back exactly once.
    EXPECT_EQ(freed, 1);

    FakeInterfaces none;
    g_interfaces = &none;
    EXPECT_EQ(AdapterAddresses(&FakeGet, &FakeFree), "");
    none.fail = true;
    // A failed query gives a text of its own, so it can be told from a machine without adapters,
    // which gives an empty one.
    EXPECT_EQ(AdapterAddresses(&FakeGet, &FakeFree), "Not Supported");
    g_interfaces = nullptr;
}

TEST(SystemInformation, SpecialFoldersFollowTheXdgVariablesAndAreCreated) {
    TempFolder folder;
    const std::string home = folder.Path() + "/home";
    qm::test::ScopedEnvironmentVariable homeVariable("HOME", home.c_str());
    qm::test::ScopedEnvironmentVariable data("XDG_DATA_HOME", (folder.Path() + "/data").c_str());
    qm::test::ScopedEnvironmentVariable documents("XDG_DOCUMENTS_DIR", nullptr);
    // The slash at the end must not show up in the result.
    qm::test::ScopedEnvironmentVariable music("XDG_MUSIC_DIR", (folder.Path() + "/tunes/").c_str());
    // A relative path is not valid in these variables, so the default under the home folder is
    // expected.
    qm::test::ScopedEnvironmentVariable cache("XDG_CACHE_HOME", "relative/ignored");
    struct Case {
        int csidl;
        std::string native;
    };
    const Case cases[] = {
        {CSIDL_PERSONAL, home + "/Documents"}, {CSIDL_APPDATA, folder.Path() + "/data"},
        {0x0D, folder.Path() + "/tunes"},      {0x20, home + "/.cache"},
        {0x28, home},                          {0x27, home + "/Pictures"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(UserSpecialFolder(c.csidl).View()), c.native) << c.csidl;
        // The test creates none of these folders itself, not even the home folder, so their
        // presence shows that the call made them with their parents.
        EXPECT_TRUE(fs::is_directory(c.native)) << c.csidl;
    }
    for (int other : {-1, 1, 2, 0x2F, 1000}) EXPECT_EQ(UserSpecialFolder(other), "") << other;
}

}  // namespace
