/*
 * Tests that load PE images from memory on a POSIX host and check the mapped result: addresses,
 * page access, imports, exports, entry point calls and error codes. Most images come from
 * StandardImage, which puts a few hand-written machine code routines and a small data section into
 * a PeImageBuilder; a test may change the builder, then calls Build and loads the bytes.
 * FakeLibraries stands in for the imported library and records what the loader asks for and frees.
 * Notify reports through globals that outlive a test, so the tests that count its calls clear them
 * first. FreeAddress and AddressBlocker decide whether an image gets its preferred base or has to
 * be relocated.
 */
#include "modules/MappedModule.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/LastError.h"
#include "support/PeImageBuilder.h"
#include "TestPaths.h"

namespace {

using qm::test::PeImageBuilder;
using Bytes = std::vector<std::uint8_t>;

// --- The fixture image
// .text: the entry point (records its reason and counts its calls, answers 1), Answer (reads a
// value through an absolute address), AddViaHost (jumps through the imported HostAdd), an entry
// point answering FALSE, and one that jumps through the imported Notify.
constexpr std::uint32_t kEntryRecording = 0x00;
constexpr std::uint32_t kAnswer = 0x20;
constexpr std::uint32_t kAddViaHost = 0x40;
constexpr std::uint32_t kEntryFalse = 0x50;
constexpr std::uint32_t kEntryNotify = 0x60;
// .data
constexpr std::uint32_t kCalls = 0x00;
constexpr std::uint32_t kLastReason = 0x04;
// Holds 42, the number Answer must return. Any other result means that the absolute address in the
// code was not adjusted correctly.
constexpr std::uint32_t kValue = 0x08;
constexpr std::uint32_t kLow32Field = 0x0C;  // HIGHLOW relocation
constexpr std::uint32_t kOddField = 0x10;    // relocation of a type the loader skips
// All eight bytes differ, so a relocation applied here at any width would show up as a changed
// value.
constexpr std::uint64_t kOddFieldValue = 0x1122334455667788ull;

Bytes Code() {
    // Filled with int3, so a jump to a wrong offset traps instead of running on. The routines must
    // fit between their offsets: the longest one takes 18 bytes from 0x00 and ends at 0x12, before
    // Answer at 0x20.
    Bytes code(0x80, 0xCC);
    // mov [rip+d], edx; inc dword [rip+d]; mov eax, 1; ret. The reason is the second argument,
    // which the Microsoft x64 convention passes in edx. The two displacements start at bytes 2 and
    // 8, where StandardImage patches them.
    const Bytes entry = {0x89, 0x15, 0, 0, 0, 0, 0xFF, 0x05, 0, 0, 0, 0, 0xB8, 1, 0, 0, 0, 0xC3};
    // mov rax, imm64; mov eax, [rax]; ret. The 64-bit operand at byte 2 is a full virtual address,
    // so it is right only for one base and needs a relocation.
    const Bytes answer = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0x8B, 0x00, 0xC3};
    // jmp [rip+d] through an import address slot. A jump leaves the argument registers and the
    // return address alone, so the imported function sees the original arguments and returns
    // straight to the caller.
    const Bytes jump = {0xFF, 0x25, 0, 0, 0, 0};
    // xor eax, eax; ret, which answers FALSE without needing any data or import.
    const Bytes refuse = {0x31, 0xC0, 0xC3};
    std::copy(entry.begin(), entry.end(), code.begin() + kEntryRecording);
    std::copy(answer.begin(), answer.end(), code.begin() + kAnswer);
    std::copy(jump.begin(), jump.end(), code.begin() + kAddViaHost);
    std::copy(refuse.begin(), refuse.end(), code.begin() + kEntryFalse);
    std::copy(jump.begin(), jump.end(), code.begin() + kEntryNotify);
    return code;
}

Bytes Data() {
    Bytes data(0x20, 0);
    // Starts at a value that is neither attach (1) nor detach (0), so a test can tell a recorded
    // reason from an untouched field.
    PeImageBuilder::Put<std::uint32_t>(data, kLastReason, 0xFF);
    PeImageBuilder::Put<std::uint32_t>(data, kValue, 42);
    PeImageBuilder::Put<std::uint64_t>(data, kOddField, kOddFieldValue);
    return data;
}

struct Fixture {
    // Kept together with the section indices, because tests go on using the builder after Build to
    // turn an index into an RVA or a file offset.
    PeImageBuilder builder;
    int text = 0;
    int data = 0;
};

// entryOffset: one of the kEntry* offsets, or -1 for no entry point. With imports the image needs
// "host.dll" (HostAdd by name, Notify by name, Twice by ordinal 7).
Fixture StandardImage(std::uint64_t imageBase, int entryOffset = kEntryRecording, bool imports = false) {
    Fixture f;
    f.builder.imageBase = imageBase;
    // Code goes in first and data second, so they are sections 0 and 1. The kBadImages table
    // relies on these numbers.
    f.text = f.builder.AddSection(".text", PeImageBuilder::kCode, Code());
    f.data = f.builder.AddSection(".data", PeImageBuilder::kData, Data());
    // Code and data move together, so these rip-relative distances hold at any base, unlike the
    // two absolute addresses patched below.
    f.builder.PatchRipRelative(f.text, kEntryRecording + 2, f.data, kLastReason);
    f.builder.PatchRipRelative(f.text, kEntryRecording + 8, f.data, kCalls);
    f.builder.PatchAbsolute64(f.text, kAnswer + 2, f.data, kValue);
    f.builder.PatchAbsolute32(f.data, kLow32Field, f.data, kValue);
    f.builder.AddRelocation(f.data, kOddField, 4);
    // Zero is a valid offset, that of kEntryRecording, so only negative values can mean that there
    // is no entry point.
    if (entryOffset >= 0) f.builder.SetEntryPoint(f.text, static_cast<std::uint32_t>(entryOffset));
    f.builder.AddExport("Answer", f.text, kAnswer);
    f.builder.AddExport("Calls", f.data, kCalls);
    f.builder.AddExport("LastReason", f.data, kLastReason);
    if (imports) {
        // The position in this list is the slot index used below and in the import test: HostAdd
        // is 0, Notify is 1 and the function with ordinal 7 is 2. An empty name marks an import by
        // ordinal.
        const int host = f.builder.AddImport("host.dll", {{"HostAdd", 0}, {"Notify", 0}, {"", 7}});
        f.builder.PatchRipToImport(f.text, kAddViaHost + 2, host, 0);
        f.builder.PatchRipToImport(f.text, kEntryNotify + 2, host, 1);
        f.builder.AddExport("AddViaHost", f.text, kAddViaHost);
    }
    return f;
}

// --- What the image imports, recorded
struct EntryCall {
    void* instance;
    DWORD reason;
    void* reserved;
};
// Global because the entry point signature has no room for a user pointer. Tests that count calls
// clear it before loading.
std::vector<EntryCall> g_entryCalls;
// What Notify answers to the loader. A test that sets it to FALSE must set it back, or later loads
// through kEntryNotify would be refused.
BOOL g_notifyAnswer = TRUE;

// The image code passes its arguments the Windows way, so the functions it reaches need ms_abi;
// with the host's own convention they would read the wrong registers.
__attribute__((ms_abi)) BOOL Notify(void* instance, DWORD reason, void* reserved) {
    g_entryCalls.push_back({instance, reason, reserved});
    return g_notifyAnswer;
}
__attribute__((ms_abi)) int HostAdd(int a, int b) { return a + b; }
__attribute__((ms_abi)) int Twice(int a) { return 2 * a; }

// The three static callbacks receive this object as their user pointer. It must therefore stay in
// place and outlive the modules loaded through it, since Free still runs when a module is
// released; tests declare it before the module.
struct FakeLibraries {
    std::map<std::string, std::map<std::string, void*>> functions;  // by library, then name or "#n"
    std::vector<std::string> libraryNames;                           // a handle is its index + 1
    std::vector<std::string> requests;                               // "library:name" or "library:#n"
    std::vector<void*> freed;

    static void* Load(const char* name, void* user) {
        auto* self = static_cast<FakeLibraries*>(user);
        // A refused library is not entered in libraryNames, so that list holds exactly the
        // libraries that the loader owes a Free.
        if (!self->functions.count(name)) return nullptr;
        self->libraryNames.push_back(name);
        // The size after the push is the index plus one: the first library gets handle 1, the
        // second 2. Handle 0 would read as a failed load.
        return reinterpret_cast<void*>(self->libraryNames.size());
    }
    static void* Get(void* library, const char* name, WORD ordinal, void* user) {
        auto* self = static_cast<FakeLibraries*>(user);
        // at() throws for a handle that was never given out; handle 0 wraps round to the largest
        // index and is caught as well.
        const std::string& lib = self->libraryNames.at(reinterpret_cast<std::uintptr_t>(library) - 1);
        // A null name means an import by ordinal, so ordinal 7 is looked up as "#7".
        const std::string key = name ? std::string(name) : "#" + std::to_string(ordinal);
        // Recorded before the lookup, so requests for missing functions are listed too.
        self->requests.push_back(lib + ":" + key);
        auto& table = self->functions[lib];
        auto it = table.find(key);
        return it == table.end() ? nullptr : it->second;
    }
    static void Free(void* library, void* user) { static_cast<FakeLibraries*>(user)->freed.push_back(library); }

    MappedModulePtr LoadImage(const Bytes& image) {
        return LoadModuleFromMemoryEx(image.data(), image.size(), Load, Get, Free, this);
    }
};

FakeLibraries HostLibrary() {
    FakeLibraries libraries;
    libraries.functions["host.dll"] = {{"HostAdd", reinterpret_cast<void*>(&HostAdd)},
                                       {"Notify", reinterpret_cast<void*>(&Notify)},
                                       {"#7", reinterpret_cast<void*>(&Twice)}};
    return libraries;
}

// --- Address space
// An address range nobody holds, found by mapping and unmapping it.
std::uint64_t FreeAddress(std::size_t size = 0x100000) {
    void* block = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ::munmap(block, size);
    return reinterpret_cast<std::uintptr_t>(block);
}

// Holds an address range so that an image preferring it must be loaded elsewhere.
class AddressBlocker {
public:
    explicit AddressBlocker(std::size_t size = 0x100000) : m_size(size) {
        // PROT_NONE is enough here, because the range only has to be occupied and is never read or
        // written.
        m_block = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~AddressBlocker() { ::munmap(m_block, m_size); }
    std::uint64_t Address() const { return reinterpret_cast<std::uintptr_t>(m_block); }

private:
    void* m_block;
    std::size_t m_size;
};

// The access letters ("r-x") of the mapping holding the address, from the kernel's own list.
std::string PageAccessAt(const void* address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        const auto dash = range.find('-');
        const std::uintptr_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (at >= begin && at < end) return perms.substr(0, 3);
    }
    return "unmapped";
}

// Copies the bytes instead of dereferencing a cast pointer, because the address may be unaligned:
// the operand of Answer lies at offset 0x22 of its section.
template <typename T>
T ReadAt(const MappedModule& module, std::uint32_t rva) {
    T value;
    std::memcpy(&value, module.CodeBase() + rva, sizeof(T));
    return value;
}

using AnswerFn = int(__attribute__((ms_abi)) *)();
using AddFn = int(__attribute__((ms_abi)) *)(int, int);

// --- Relocation

TEST(MappedModule, ForcedAwayFromItsBase_AbsoluteAddressesMoveByTheDifference) {
    // Occupies the preferred base for the whole test, so the loader has to choose another one and
    // apply the relocations.
    AddressBlocker blocker;
    Fixture f = StandardImage(blocker.Address());
    const Bytes image = f.builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    const auto base = reinterpret_cast<std::uintptr_t>(module->CodeBase());
    EXPECT_NE(base, blocker.Address());

    auto answer = reinterpret_cast<AnswerFn>(GetMappedModuleProc(module.get(), "Answer"));
    ASSERT_NE(answer, nullptr);
    // The routine reads through its relocated operand, so 42 shows that the address is right and
    // the data page readable.
    EXPECT_EQ(answer(), 42);
    const std::uint32_t valueRva = f.builder.SectionRva(f.data) + kValue;
    // Looks at the operand itself: the value was stored as preferred base plus RVA and must now be
    // actual base plus the same RVA.
    EXPECT_EQ(ReadAt<std::uint64_t>(*module, f.builder.SectionRva(f.text) + kAnswer + 2), base + valueRva);
    // A 32-bit field can hold only the low half of the moved address, so the expected value is
    // truncated in the same way.
    EXPECT_EQ(ReadAt<std::uint32_t>(*module, f.builder.SectionRva(f.data) + kLow32Field),
              static_cast<std::uint32_t>(base + valueRva));
    // The relocation table names this field, yet it must come through unchanged.
    EXPECT_EQ(ReadAt<std::uint64_t>(*module, f.builder.SectionRva(f.data) + kOddField), kOddFieldValue);
    // The mapped headers name the base the image now has.
    std::uint64_t headerBase = 0;
    // Skips the 4-byte signature and the 20-byte file header; ImageBase lies 24 bytes into the
    // PE32+ optional header.
    std::memcpy(&headerBase, module->Headers() + 4 + 20 + 24, 8);
    EXPECT_EQ(headerBase, base);
}

// Loads the same kind of image twice. At its own base the impossible relocation does no harm,
// while away from it the load must fail, which proves that the relocation would have been noticed.
TEST(MappedModule, AtItsPreferredBase_RelocationsAreNotApplied) {
    // A relocation aimed outside the image would refuse the image if it were applied.
    auto build = [](std::uint64_t base) {
        Fixture f = StandardImage(base);
        f.builder.AddRelocation(f.data, 0x00FFFFF0, 10);
        return f.builder.Build();
    };
    const std::uint64_t free = FreeAddress();
    const Bytes atFreeBase = build(free);
    MappedModulePtr module = LoadModuleFromMemory(atFreeBase.data(), atFreeBase.size());
    ASSERT_TRUE(module) << GetLastError();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(module->CodeBase()), free);
    EXPECT_EQ(reinterpret_cast<AnswerFn>(GetMappedModuleProc(module.get(), "Answer"))(), 42);

    AddressBlocker blocker;
    const Bytes forcedAway = build(blocker.Address());
    // The error is cleared before a load that should fail, so a code left over from an earlier
    // call cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(LoadModuleFromMemory(forcedAway.data(), forcedAway.size()));
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST(MappedModule, ImageAcrossAFourGibibyteBoundary_SectionsLandAtBasePlusTheirAddress) {
    // The base sits just below a 4 GiB boundary, so the code section lies above it.
    const std::uint64_t boundary = (FreeAddress(0x200000000ull) + 0x100000000ull) & ~0xFFFFFFFFull;
    Fixture f = StandardImage(boundary - 0x1000);
    const Bytes image = f.builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    const auto base = reinterpret_cast<std::uintptr_t>(module->CodeBase());
    // At any other base the image may not cross the boundary, so the checks below would prove
    // nothing.
    if (base != boundary - 0x1000) GTEST_SKIP() << "the address range was taken meanwhile";
    EXPECT_EQ(PageAccessAt(module->CodeBase() + f.builder.SectionRva(f.text)), "r-x");
    EXPECT_EQ(PageAccessAt(module->CodeBase() + f.builder.SectionRva(f.data)), "rw-");
    EXPECT_EQ(reinterpret_cast<AnswerFn>(GetMappedModuleProc(module.get(), "Answer"))(), 42);
}

// --- Entry point

TEST(MappedModule, EntryPoint_AttachesOnLoadAndDetachesOnFree) {
    // Calls recorded by earlier tests would upset the counts below.
    g_entryCalls.clear();
    g_notifyAnswer = TRUE;
    FakeLibraries libraries = HostLibrary();
    const Bytes image = StandardImage(FreeAddress(), kEntryNotify, true).builder.Build();
    MappedModulePtr module = libraries.LoadImage(image);
    ASSERT_TRUE(module) << GetLastError();
    EXPECT_TRUE(module->IsInitialised());
    // Saved now, because the module is gone when the detach call is checked.
    void* base = module->CodeBase();
    ASSERT_EQ(g_entryCalls.size(), 1u);
    EXPECT_EQ(g_entryCalls[0].instance, base);
    EXPECT_EQ(g_entryCalls[0].reason, 1u);  // DLL_PROCESS_ATTACH
    EXPECT_EQ(g_entryCalls[0].reserved, nullptr);

    module.reset();
    ASSERT_EQ(g_entryCalls.size(), 2u);
    EXPECT_EQ(g_entryCalls[1].instance, base);
    EXPECT_EQ(g_entryCalls[1].reason, 0u);  // DLL_PROCESS_DETACH
    // Handle 1 is host.dll, the first library loaded. A single entry shows that it was released
    // once, although three functions came from it.
    EXPECT_EQ(libraries.freed, std::vector<void*>{reinterpret_cast<void*>(1)});
}

TEST(MappedModule, EntryPointRecordsItsCall_InTheImagesOwnData) {
    const Bytes image = StandardImage(FreeAddress(), kEntryRecording).builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    // The export points at data, so the returned address is read as a counter instead of being
    // called. It starts at 0, so 1 means exactly one call.
    EXPECT_EQ(*static_cast<std::uint32_t*>(GetMappedModuleProc(module.get(), "Calls")), 1u);
    EXPECT_EQ(*static_cast<std::uint32_t*>(GetMappedModuleProc(module.get(), "LastReason")), 1u);
}

TEST(MappedModule, EntryPointAnsweringFalse_FailsAndReleasesEverythingWithoutDetach) {
    g_entryCalls.clear();
    // Makes the entry point refuse the attach call, which must undo the whole load.
    g_notifyAnswer = FALSE;
    FakeLibraries libraries = HostLibrary();
    const Bytes image = StandardImage(FreeAddress(), kEntryNotify, true).builder.Build();
    SetLastError(0);
    EXPECT_FALSE(libraries.LoadImage(image));
    // Restored straight after the load so that the setting cannot leak into other tests.
    g_notifyAnswer = TRUE;
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    // The one call is the attach. A module that refused to start must not be told to detach.
    EXPECT_EQ(g_entryCalls.size(), 1u);
    EXPECT_EQ(libraries.freed, std::vector<void*>{reinterpret_cast<void*>(1)});

    // The same refusal from the image's own code, with no imports, so the result does not depend
    // on the callbacks.
    const Bytes refusing = StandardImage(FreeAddress(), kEntryFalse).builder.Build();
    SetLastError(0);
    EXPECT_FALSE(LoadModuleFromMemory(refusing.data(), refusing.size()));
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
}

// The image still imports Notify, so an unexpected entry point call through it would be recorded.
TEST(MappedModule, NoEntryPoint_LoadsUninitialisedAndFreesWithoutCall) {
    g_entryCalls.clear();
    FakeLibraries libraries = HostLibrary();
    const Bytes image = StandardImage(FreeAddress(), -1, true).builder.Build();
    MappedModulePtr module = libraries.LoadImage(image);
    ASSERT_TRUE(module) << GetLastError();
    EXPECT_FALSE(module->IsInitialised());
    module.reset();
    EXPECT_TRUE(g_entryCalls.empty());
}

// --- Imports

TEST(MappedModule, Imports_ByNameAndByOrdinal_AreBoundThroughTheCallbacks) {
    // A PE import may keep its names in a separate lookup table or only in the address table,
    // which binding overwrites. Both layouts must give the same requests and addresses.
    for (bool originalThunks : {true, false}) {
        SCOPED_TRACE(originalThunks ? "names from the lookup table" : "names from the address table");
        FakeLibraries libraries = HostLibrary();
        Fixture f = StandardImage(FreeAddress(), -1, true);
        f.builder.importOriginalThunks = originalThunks;
        const Bytes image = f.builder.Build();
        MappedModulePtr module = libraries.LoadImage(image);
        ASSERT_TRUE(module) << GetLastError();
        EXPECT_EQ(libraries.libraryNames, std::vector<std::string>{"host.dll"});
        // The requests must follow the order of the import table, with the ordinal import passed
        // without a name.
        EXPECT_EQ(libraries.requests, (std::vector<std::string>{"host.dll:HostAdd", "host.dll:Notify", "host.dll:#7"}));
        auto add = reinterpret_cast<AddFn>(GetMappedModuleProc(module.get(), "AddViaHost"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add(2, 3), 5);
        // No routine in the image jumps through slot 2, so the bound address is read directly from
        // the table.
        EXPECT_EQ(ReadAt<std::uint64_t>(*module, f.builder.ImportAddressSlotRva(0, 2)),
                  reinterpret_cast<std::uintptr_t>(&Twice));
        EXPECT_EQ(module->ImportedLibraries().size(), 1u);
    }
}

// LoadModuleFromMemory takes no callbacks, and its defaults do not serve host.dll, so an image
// that imports from it cannot be loaded this way.
TEST(MappedModule, Imports_DefaultCallbacksFindNoLibrary) {
    const Bytes image = StandardImage(FreeAddress(), -1, true).builder.Build();
    SetLastError(0);
    EXPECT_FALSE(LoadModuleFromMemory(image.data(), image.size()));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The second library lacks a function, so the load stops there: a.dll and b.dll have handles 1 and
// 2 and are each freed once, while c.dll is never asked for.
TEST(MappedModule, Imports_MissingFunction_FailsAndReleasesEachLoadedLibraryOnce) {
    FakeLibraries libraries;
    libraries.functions["a.dll"] = {{"One", reinterpret_cast<void*>(&HostAdd)}};
    libraries.functions["b.dll"] = {{"Two", reinterpret_cast<void*>(&HostAdd)}};
    libraries.functions["c.dll"] = {{"Three", reinterpret_cast<void*>(&HostAdd)}};
    Fixture f = StandardImage(FreeAddress(), kEntryRecording);
    f.builder.AddImport("a.dll", {{"One", 0}});
    f.builder.AddImport("b.dll", {{"Two", 0}, {"Missing", 0}});
    f.builder.AddImport("c.dll", {{"Three", 0}});
    const Bytes image = f.builder.Build();
    SetLastError(0);
    EXPECT_FALSE(libraries.LoadImage(image));
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(libraries.libraryNames, (std::vector<std::string>{"a.dll", "b.dll"}));
    EXPECT_EQ(libraries.freed, (std::vector<void*>{reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)}));

    SetLastError(0);
    // With no libraries at all the failure comes one step earlier, which gives a different error
    // and leaves nothing to free.
    FakeLibraries none;
    EXPECT_FALSE(none.LoadImage(image));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(none.freed.empty());
}

// --- Exports

TEST(MappedModule, ExportLookup_IgnoresCaseTakesTheFirstMatchAndChecksTheOrdinalIndex) {
    Fixture f = StandardImage(FreeAddress(), -1);
    // Two names that differ only in case. Both spellings must find this first entry, even the one
    // that matches the second exactly.
    f.builder.AddExport("Twin", f.data, kValue);
    f.builder.AddExport("TWIN", f.data, kCalls);
    // The index 200 lies beyond the function table, so the name is found but the lookup must still
    // fail.
    f.builder.AddExport("Broken", f.data, kValue, 200);
    const Bytes image = f.builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    BYTE* value = module->CodeBase() + f.builder.SectionRva(f.data) + kValue;
    struct Case {
        const char* name;
        void* expected;
    };
    // Beside the case variants there are near misses: a name one letter short, one letter long and
    // an empty one, none of which may match.
    const Case cases[] = {
        {"Answer", module->CodeBase() + f.builder.SectionRva(f.text) + kAnswer},
        {"aNSWER", module->CodeBase() + f.builder.SectionRva(f.text) + kAnswer},
        {"twin", value},
        {"TWIN", value},
        {"Broken", nullptr},
        {"Answe", nullptr},
        {"AnswerX", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(GetMappedModuleProc(module.get(), c.name), c.expected);
        // A successful lookup must leave the cleared error at zero.
        EXPECT_EQ(GetLastError(), c.expected ? ERROR_SUCCESS : ERROR_PROC_NOT_FOUND);
    }
    EXPECT_EQ(module->GetProcAddress("answer"), cases[0].expected);
    EXPECT_EQ(GetMappedModuleProc(nullptr, "Answer"), nullptr);
}

TEST(MappedModule, ExportLookup_ImageWithoutExports_FindsNothing) {
    PeImageBuilder builder;
    builder.imageBase = FreeAddress();
    // The code is mov eax, 1; ret, an entry point that accepts the attach call.
    const int text = builder.AddSection(".text", PeImageBuilder::kCode, {0xB8, 1, 0, 0, 0, 0xC3});
    builder.SetEntryPoint(text, 0);
    const Bytes image = builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    SetLastError(0);
    EXPECT_EQ(GetMappedModuleProc(module.get(), "Answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

// --- Protections

TEST(MappedModule, SectionProtections_FollowTheirCharacteristics) {
    struct Case {
        std::uint32_t characteristics;
        DWORD protection;
        const char* pages;  // as the kernel lists them
    };
    // The first eight cases below are all the combinations of X, R and W. The ninth adds a further
    // bit, which changes the reported protection but not the access letters. PAGE_EXECUTE shows as
    // "r-x" and the write-copy kinds as writable, so the protection value and the kernel's letters
    // are checked separately.
    constexpr std::uint32_t X = 0x20000000, R = 0x40000000, W = 0x80000000, D = 0x40;
    const Case cases[] = {
        {D, PAGE_NOACCESS, "---"},
        {D | W, PAGE_WRITECOPY, "rw-"},
        {D | R, PAGE_READONLY, "r--"},
        {D | R | W, PAGE_READWRITE, "rw-"},
        {D | X, PAGE_EXECUTE, "r-x"},
        {D | X | W, PAGE_EXECUTE_WRITECOPY, "rwx"},
        {D | X | R, PAGE_EXECUTE_READ, "r-x"},
        {D | X | R | W, PAGE_EXECUTE_READWRITE, "rwx"},
        {D | R | 0x04000000, PAGE_READONLY | PAGE_NOCACHE, "r--"},
    };
    PeImageBuilder builder;
    builder.imageBase = FreeAddress();
    std::vector<int> sections;
    // The sections share one name, so they are told apart by index: sections[i] belongs to
    // cases[i].
    for (const Case& c : cases) sections.push_back(builder.AddSection(".s", c.characteristics, Bytes(16, 0x5A)));
    const Bytes image = builder.Build();
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SectionPageProtection(cases[i].characteristics), cases[i].protection);
        EXPECT_EQ(PageAccessAt(module->CodeBase() + builder.SectionRva(sections[i])), cases[i].pages);
    }
}

// The relocation section is of no use once loading is over. Its pages must then be inaccessible
// and hold no memory, while the rest of the image goes on working.
TEST(MappedModule, DiscardableSection_IsNoLongerCommittedAfterLoading) {
    Fixture f = StandardImage(FreeAddress());
    const Bytes image = f.builder.Build();
    ASSERT_GE(f.builder.RelocationSection(), 0);
    MappedModulePtr module = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_TRUE(module) << GetLastError();
    BYTE* relocations = module->CodeBase() + f.builder.SectionRva(f.builder.RelocationSection());
    EXPECT_EQ(PageAccessAt(relocations), "---");
    // Starts as resident, so the check below passes only if mincore really wrote the result.
    unsigned char resident = 1;
    // mincore fails for unmapped addresses, so success also shows that the range is still reserved
    // for the image.
    ASSERT_EQ(::mincore(relocations, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), &resident), 0);
    EXPECT_EQ(resident & 1, 0);
    EXPECT_EQ(reinterpret_cast<AnswerFn>(GetMappedModuleProc(module.get(), "Answer"))(), 42);
}

// --- Images that are no PE32+ x86-64 DLL, or whose headers lie

struct BadImage {
    const char* name;
    // Changes the finished bytes in place. The builder is passed along to supply the offsets and
    // RVAs of that very image.
    std::function<void(Bytes&, const PeImageBuilder&)> spoil;
};

// The parameter type fixes the width: a plain literal such as 0x14C would otherwise be written as
// a four-byte int over the next field.
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) { PeImageBuilder::Put(b, at, v); }
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) { PeImageBuilder::Put(b, at, v); }

constexpr std::size_t kOpt = PeImageBuilder::kOptionalOffset;
// The data directories start 112 bytes into the PE32+ optional header, each with a 4-byte address
// and a 4-byte size. The size of entry 1, imports, is thus at 8 + 4 = 12, and that of entry 5,
// relocations, at 40 + 4 = 44.
constexpr std::size_t kDir = kOpt + 112;

// Each entry damages one aspect of an otherwise loadable image, so a failure points at one check
// in the loader. Within a section header, offset 12 is the RVA, 16 the raw size, 20 the raw offset
// and 36 the characteristics.
const BadImage kBadImages[] = {
    {"empty", [](Bytes& b, const PeImageBuilder&) { b.clear(); }},
    {"shorter than a DOS header", [](Bytes& b, const PeImageBuilder&) { b.resize(30); }},
    {"no MZ", [](Bytes& b, const PeImageBuilder&) { b[0] = 'Z'; }},
    {"no PE signature", [](Bytes& b, const PeImageBuilder&) { b[PeImageBuilder::kNtOffset + 2] = 1; }},
    {"NT headers beyond the end", [](Bytes& b, const PeImageBuilder&) { PutU32(b, 0x3C, 0xFFFFFFF0); }},
    {"NT headers past the length", [](Bytes& b, const PeImageBuilder&) { PutU32(b, 0x3C, static_cast<std::uint32_t>(b.size() - 8)); }},
    {"cut inside the headers", [](Bytes& b, const PeImageBuilder&) { b.resize(0x100); }},
    {"cut inside a section", [](Bytes& b, const PeImageBuilder& p) { b.resize(p.SectionRawOffset(1) + 4); }},
    {"machine i386", [](Bytes& b, const PeImageBuilder&) { PutU16(b, PeImageBuilder::kFileHeaderOffset, 0x14C); }},
    {"PE32 optional header", [](Bytes& b, const PeImageBuilder&) { PutU16(b, kOpt, 0x10B); }},
    {"optional header too short", [](Bytes& b, const PeImageBuilder&) { PutU16(b, PeImageBuilder::kFileHeaderOffset + 16, 100); }},
    {"optional header past the end", [](Bytes& b, const PeImageBuilder&) { PutU16(b, PeImageBuilder::kFileHeaderOffset + 16, 0xFFFF); }},
    {"section table past the headers", [](Bytes& b, const PeImageBuilder&) { PutU16(b, PeImageBuilder::kFileHeaderOffset + 2, 0xFFFF); }},
    {"image size 0", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kOpt + 56, 0); }},
    {"image size 4 GiB", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kOpt + 56, 0xFFFFF000); }},
    {"headers longer than the buffer", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kOpt + 60, static_cast<std::uint32_t>(b.size() + 1)); }},
    {"headers longer than the image", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kOpt + 56, 0x200); }},
    {"raw data past the buffer", [](Bytes& b, const PeImageBuilder& p) { PutU32(b, p.SectionHeaderOffset(0) + 20, 0xFFFFFF00); }},
    {"raw size past the buffer", [](Bytes& b, const PeImageBuilder& p) { PutU32(b, p.SectionHeaderOffset(1) + 16, 0x7FFFFFFF); }},
    {"section past the image", [](Bytes& b, const PeImageBuilder& p) { PutU32(b, p.SectionHeaderOffset(1) + 12, 0x7FFFF000); }},
    {"empty section past the image", [](Bytes& b, const PeImageBuilder& p) {
         // With no raw data there is nothing to copy, so only the address can give the section
         // away. It starts exactly at SizeOfImage, the first RVA outside.
         PutU32(b, p.SectionHeaderOffset(1) + 16, 0);
         PutU32(b, p.SectionHeaderOffset(1) + 12, p.SizeOfImage());
     }},
    {"export directory past the image", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kDir + 0, 0xFFFFFF00); }},
    {"import directory past the image", [](Bytes& b, const PeImageBuilder& p) { PutU32(b, kDir + 12, p.SizeOfImage()); }},
    {"relocation directory past the image", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kDir + 44, 0x7FFFFFFF); }},
    {"entry point past the image", [](Bytes& b, const PeImageBuilder&) { PutU32(b, kOpt + 16, 0x7FFFFFFF); }},
    {"entry point in data", [](Bytes& b, const PeImageBuilder& p) { PutU32(b, kOpt + 16, p.SectionRva(1)); }},
    {"entry point in a section without execute", [](Bytes& b, const PeImageBuilder& p) {
         PutU32(b, p.SectionHeaderOffset(0) + 36, PeImageBuilder::kReadOnlyData);
     }},
    {"relocation block shorter than its header", [](Bytes& b, const PeImageBuilder& p) {
         // A block states its own size, which includes its 8-byte header, so 4 is impossible.
         PutU32(b, p.SectionRawOffset(p.RelocationSection()) + 4, 4);
     }},
    {"relocation block longer than the directory", [](Bytes& b, const PeImageBuilder& p) {
         PutU32(b, p.SectionRawOffset(p.RelocationSection()) + 4, 0x10000);
     }},
    {"relocation target past the image", [](Bytes& b, const PeImageBuilder& p) {
         // The first field of a block is the page its entries are relative to, so every target in
         // it moves out of the image.
         PutU32(b, p.SectionRawOffset(p.RelocationSection()), 0x7FFFF000);
     }},
    {"import library name past the image", [](Bytes& b, const PeImageBuilder& p) {
         PutU32(b, p.SectionRawOffset(p.ImportSection()) + 12, 0x7FFFFFFF);
     }},
    {"import thunks past the image", [](Bytes& b, const PeImageBuilder& p) {
         PutU32(b, p.SectionRawOffset(p.ImportSection()) + 0, 0x7FFFFFF0);
     }},
    {"import address table past the image", [](Bytes& b, const PeImageBuilder& p) {
         // The table starts inside the image, but its first 8-byte slot has only 4 bytes left
         // before the end. A check of the start address alone would miss this.
         PutU32(b, p.SectionRawOffset(p.ImportSection()) + 16, p.SizeOfImage() - 4);
     }},
    {"import name record past the image", [](Bytes& b, const PeImageBuilder& p) {
         // The first field of the import descriptor is the RVA of the lookup table. Subtracting
         // the section's RVA and adding its raw offset gives the place in the file: with RVA
         // 0x5000, raw offset 0xA00 and field 0x5028 it is 0xA28.
         const std::size_t lookup = p.SectionRawOffset(p.ImportSection()) +
                                    (PeImageBuilder::Get<std::uint32_t>(b, p.SectionRawOffset(p.ImportSection())) -
                                     p.SectionRva(p.ImportSection()));
         // The top bit of the 64-bit entry stays clear, so it is read as the RVA of a name record
         // and not as an ordinal.
         PeImageBuilder::Put<std::uint64_t>(b, lookup, 0x7FFFFFFF);
     }},
};

TEST(MappedModule, BadImages_FailWithBadFormatAndLoadNothing) {
    AddressBlocker blocker;  // every image must relocate, so lying relocations are read
    {
        FakeLibraries libraries = HostLibrary();
        // The undamaged image must load under the same conditions; otherwise the failures below
        // could have some other cause.
        ASSERT_TRUE(libraries.LoadImage(StandardImage(blocker.Address(), kEntryRecording, true).builder.Build()));
    }
    for (const BadImage& bad : kBadImages) {
        SCOPED_TRACE(bad.name);
        Fixture f = StandardImage(blocker.Address(), kEntryRecording, true);
        Bytes image = f.builder.Build();
        bad.spoil(image, f.builder);
        FakeLibraries libraries = HostLibrary();
        SetLastError(0);
        EXPECT_FALSE(libraries.LoadImage(image));
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        // Some images fail only after a library was loaded, so the numbers of loads and frees are
        // compared instead of expecting zero.
        EXPECT_EQ(libraries.freed.size(), libraries.libraryNames.size());
    }
    SetLastError(0);
    // A null buffer must be refused even though the stated length looks sufficient.
    EXPECT_FALSE(LoadModuleFromMemory(nullptr, 4096));
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

// A file that cannot be opened gives an empty vector, which the caller checks for.
Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Imports of the linked fixture are served by the host library, itself loaded from memory.
struct MemoryLibraries {
    // Not owned. The test keeps the host module in its own pointer, which must live at least as
    // long as the module importing from it.
    MappedModule* host = nullptr;
    std::vector<std::string> loaded;
    int freed = 0;
    static void* Load(const char* name, void* user) {
        auto* self = static_cast<MemoryLibraries*>(user);
        self->loaded.push_back(name);
        // The handle given to the loader is the host module itself, so Get can pass it straight to
        // the export lookup.
        return std::string(name) == "pe_host.dll" ? self->host : nullptr;
    }
    static void* Get(void* library, const char* name, WORD, void*) {
        // Serves imports by name only; a request by ordinal gets null.
        return name ? GetMappedModuleProc(static_cast<MappedModule*>(library), name) : nullptr;
    }
    // Only counts, because the host module is released by its owner in the test.
    static void Free(void*, void* user) { ++static_cast<MemoryLibraries*>(user)->freed; }
};

TEST(MappedModule, DllLinkedByGnuLd_LoadsRelocatedWithItsImportsBound) {
    const Bytes hostImage = ReadFile(QM_TEST_PE_HOST_DLL);
    const Bytes fixtureImage = ReadFile(QM_TEST_PE_FIXTURE_DLL);
    ASSERT_FALSE(hostImage.empty());
    ASSERT_FALSE(fixtureImage.empty());
    MappedModulePtr host = LoadModuleFromMemory(hostImage.data(), hostImage.size());
    ASSERT_TRUE(host) << GetLastError();
    // The host DLL loads without an entry point call, so it serves its exports uninitialised.
    EXPECT_FALSE(host->IsInitialised());

    MemoryLibraries libraries;
    libraries.host = host.get();
    MappedModulePtr fixture = LoadModuleFromMemoryEx(fixtureImage.data(), fixtureImage.size(), MemoryLibraries::Load,
                                                     MemoryLibraries::Get, MemoryLibraries::Free, &libraries);
    ASSERT_TRUE(fixture) << GetLastError();
    EXPECT_TRUE(fixture->IsInitialised());
    EXPECT_EQ(libraries.loaded, std::vector<std::string>{"pe_host.dll"});
    EXPECT_EQ(reinterpret_cast<AnswerFn>(GetMappedModuleProc(fixture.get(), "answer"))(), 42);
    // The call goes from the fixture through its import table into the host module, both of them
    // mapped from memory.
    EXPECT_EQ(reinterpret_cast<AddFn>(GetMappedModuleProc(fixture.get(), "AddViaHost"))(20, 22), 42);
    EXPECT_EQ(*static_cast<std::uint32_t*>(GetMappedModuleProc(fixture.get(), "calls")), 1u);
    EXPECT_EQ(*static_cast<std::uint32_t*>(GetMappedModuleProc(fixture.get(), "last_reason")), 1u);
    // Released explicitly, so the Free callback has run before the count is read.
    fixture.reset();
    EXPECT_EQ(libraries.freed, 1);
}

TEST(MappedModule, TheImageBufferMayGoOnceLoaded) {
    auto image = std::make_unique<Bytes>(StandardImage(FreeAddress()).builder.Build());
    MappedModulePtr module = LoadModuleFromMemory(image->data(), image->size());
    ASSERT_TRUE(module) << GetLastError();
    // Overwritten before it is freed, so a module that still pointed into the buffer would meet
    // int3 bytes rather than old contents that happen to be intact.
    std::fill(image->begin(), image->end(), 0xCC);
    image.reset();
    EXPECT_EQ(reinterpret_cast<AnswerFn>(GetMappedModuleProc(module.get(), "Answer"))(), 42);
}

}  // namespace
