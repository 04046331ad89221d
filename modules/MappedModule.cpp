/*
 * Loads a 64-bit DLL image from a memory block into private executable memory, without a file.
 * Loading runs in a fixed order: copy headers and sections, relocate, resolve imports, set page
 * access, call the entry point. Each stage relies on the one before, and a failure sets the last
 * error and gives null. A per-page access table is kept beside the mapping, so that later reads of
 * names and tables can test a page before touching it. Freeing goes the other way: detach call,
 * imported libraries, then the memory.
 */
#include "modules/MappedModule.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/win32/LastError.h"

namespace {

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

using DllEntryFn = BOOL(__attribute__((ms_abi)) *)(void* instance, DWORD reason, void* reserved);

// Pairs the Windows protection constant of a section with the access that the host's memory
// functions understand.
struct SectionAccess {
    DWORD protection;
    qm::PageAccess access;
};

// Indexed by execute, read, write. Write-copy is plain read-write in private memory, and an
// execute-only page stays readable, as the processor lets code read its own constants.
constexpr SectionAccess kSectionAccess[2][2][2] = {
    {{{PAGE_NOACCESS, qm::PageAccess::None}, {PAGE_WRITECOPY, qm::PageAccess::ReadWrite}},
     {{PAGE_READONLY, qm::PageAccess::Read}, {PAGE_READWRITE, qm::PageAccess::ReadWrite}}},
    {{{PAGE_EXECUTE, qm::PageAccess::ReadExecute}, {PAGE_EXECUTE_WRITECOPY, qm::PageAccess::ReadWriteExecute}},
     {{PAGE_EXECUTE_READ, qm::PageAccess::ReadExecute}, {PAGE_EXECUTE_READWRITE, qm::PageAccess::ReadWriteExecute}}},
};

// Each comparison yields 0 or 1 as a table index: execute and read without write is [1][1][0],
// which gives PAGE_EXECUTE_READ.
const SectionAccess& AccessOf(DWORD characteristics) {
    return kSectionAccess[(characteristics & pe::kScnMemExecute) != 0][(characteristics & pe::kScnMemRead) != 0]
                         [(characteristics & pe::kScnMemWrite) != 0];
}

// Copies bytes because fields at an arbitrary image offset need not be aligned for T.
template <typename T>
T Load(const BYTE* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <typename T>
void Store(BYTE* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

MappedModulePtr Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const char* a, std::size_t aLength, const char* b) {
    // Equal lengths are required first, so the loop stays inside both texts; a needs no
    // terminating NUL.
    if (std::strlen(b) != aLength) return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace

// The default callbacks find no library, so LoadModuleFromMemory fails with ERROR_MOD_NOT_FOUND
// for an image that imports from one.
void* DefaultLoadLibrary(const char*, void*) { return nullptr; }
void* DefaultGetProcAddress(void*, const char*, WORD, void*) { return nullptr; }
void DefaultFreeLibrary(void*, void*) {}

void MappedModuleDeleter::operator()(MappedModule* module) const noexcept { FreeMappedModule(module); }

DWORD SectionPageProtection(DWORD characteristics) {
    DWORD protection = AccessOf(characteristics).protection;
    if (characteristics & pe::kScnMemNotCached) protection |= PAGE_NOCACHE;
    return protection;
}

// Frees the image memory alone. The detach call and the library releases belong to
// FreeMappedModule, which the smart pointer's deleter calls.
MappedModule::~MappedModule() { qm::FreeExecutableMemory(m_codeBase); }

void* MappedModule::GetProcAddress(const char* name) { return GetMappedModuleProc(this, name); }

// True when the range lies in the image and none of its pages is marked without access. With
// 4096-byte pages, rva 4090 and size 10 end at byte 4099, so pages 0 and 1 are tested.
bool MappedModule::Readable(std::uint64_t rva, std::uint64_t size) const {
    if (!RangeInside(rva, size, m_imageSize)) return false;
    // An empty range has no last byte; at rva 0 the subtraction below would wrap around.
    if (size == 0) return true;
    const std::size_t page = qm::PageSize();
    for (std::uint64_t p = rva / page; p <= (rva + size - 1) / page; ++p)
        if (m_pageAccess[p] == qm::PageAccess::None) return false;
    return true;
}

// Length of the NUL-terminated text at rva, or -1 if it meets an inaccessible page or the image's
// end first. It searches one page at a time, so that a page is checked before its bytes are read.
std::ptrdiff_t MappedModule::TextLength(std::uint64_t rva) const {
    const std::size_t page = qm::PageSize();
    for (std::uint64_t at = rva; at < m_imageSize;) {
        if (m_pageAccess[at / page] == qm::PageAccess::None) return -1;
        const std::uint64_t end = std::min<std::uint64_t>((at / page + 1) * page, m_imageSize);
        if (const void* nul = std::memchr(m_codeBase + at, 0, end - at))
            return static_cast<const BYTE*>(nul) - (m_codeBase + rva);
        at = end;
    }
    return -1;
}

DWORD MappedModule::MapSections(const BYTE* data) {
    for (const PeSection& section : m_headers.sections) {
        BYTE* address = m_codeBase + section.virtualAddress;
        // A section without raw data stays as the fresh mapping made it: zero-filled.
        if (section.sizeOfRawData > 0) std::memcpy(address, data + section.pointerToRawData, section.sizeOfRawData);
        // Offset 8 of a section header is the field shared by PhysicalAddress and VirtualSize. The
        // mapped copy gets the low 32 bits of the section's address there.
        Store<DWORD>(m_codeBase + section.headerOffset + 8, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(address)));
    }
    return ERROR_SUCCESS;
}

// Adds delta, the actual base minus the preferred one, to each address the relocation table lists.
// Unsigned wrap-around covers a lower base: preferred 0x180000000 and actual 0x170000000 turn a
// stored 0x180001000 into 0x170001000.
DWORD MappedModule::Relocate(std::uint64_t delta) {
    const PeDataDirectory& directory = m_headers.Directory(pe::kDirectoryRelocations);
    if (directory.IsEmpty()) return ERROR_SUCCESS;
    std::uint64_t at = 0;
    while (at + 8 <= directory.size) {
        const BYTE* block = m_codeBase + directory.virtualAddress + at;
        const DWORD page = Load<DWORD>(block);
        const DWORD blockSize = Load<DWORD>(block + 4);
        if (page == 0) break;
        // A size under 8 would make the count below wrap, and 0 would keep the loop on the same
        // block; a size above the remainder would run past the directory.
        if (blockSize < 8 || blockSize > directory.size - at) return ERROR_BAD_EXE_FORMAT;
        // After the 8-byte block header come 2-byte entries: a block of 12 bytes holds 2.
        const std::size_t count = (blockSize - 8) / 2;
        for (std::size_t i = 0; i < count; ++i) {
            const WORD entry = Load<WORD>(block + 8 + 2 * i);
            // The low 12 bits are the offset in the page and the top 4 the type: entry 0xA010 in
            // page 0x2000 is a 64-bit fix at 0x2010.
            const std::uint64_t target = std::uint64_t(page) + (entry & 0xFFF);
            switch (entry >> 12) {
            case pe::kRelBasedHighLow:
                if (!RangeInside(target, 4, m_imageSize)) return ERROR_BAD_EXE_FORMAT;
                Store<DWORD>(m_codeBase + target, Load<DWORD>(m_codeBase + target) + static_cast<DWORD>(delta));
                break;
            case pe::kRelBasedDir64:
                if (!RangeInside(target, 8, m_imageSize)) return ERROR_BAD_EXE_FORMAT;
                Store<std::uint64_t>(m_codeBase + target, Load<std::uint64_t>(m_codeBase + target) + delta);
                break;
            // Other types, among them the padding entries of type 0, change nothing.
            default: break;
            }
        }
        at += blockSize;
    }
    return ERROR_SUCCESS;
}

// Goes through the 20-byte import descriptors until one has no name, loads each library and writes
// the function addresses into its address table. It has to run before ProtectSections, as that
// table may lie in a section that becomes read-only.
DWORD MappedModule::ResolveImports() {
    const PeDataDirectory& directory = m_headers.Directory(pe::kDirectoryImports);
    if (directory.IsEmpty()) return ERROR_SUCCESS;
    for (std::uint64_t descriptor = directory.virtualAddress; Readable(descriptor, 20); descriptor += 20) {
        const BYTE* record = m_codeBase + descriptor;
        const DWORD nameRva = Load<DWORD>(record + 12);
        if (nameRva == 0) break;
        if (TextLength(nameRva) < 0) return ERROR_BAD_EXE_FORMAT;
        void* library = m_loadLibrary(reinterpret_cast<const char*>(m_codeBase + nameRva), m_user);
        if (!library) return ERROR_MOD_NOT_FOUND;
        try {
            // Recorded before its functions are looked up, so a later failure still releases the
            // library. If the list cannot grow, it is released right here.
            m_libraries.push_back(library);
        } catch (const std::bad_alloc&) {
            m_freeLibrary(library, m_user);
            return ERROR_OUTOFMEMORY;
        }
        const DWORD originalThunks = Load<DWORD>(record);
        const DWORD addressThunks = Load<DWORD>(record + 16);
        // Without a separate name table the address table holds the names as well. That works
        // because each slot is read before it is overwritten.
        const std::uint64_t names = originalThunks != 0 ? originalThunks : addressThunks;
        for (std::uint64_t i = 0;; ++i) {
            const std::uint64_t nameSlot = names + 8 * i;
            const std::uint64_t addressSlot = std::uint64_t(addressThunks) + 8 * i;
            if (!Readable(nameSlot, 8)) return ERROR_BAD_EXE_FORMAT;
            const std::uint64_t thunk = Load<std::uint64_t>(m_codeBase + nameSlot);
            if (thunk == 0) break;
            if (!Readable(addressSlot, 8)) return ERROR_BAD_EXE_FORMAT;
            void* function = nullptr;
            if (thunk & pe::kOrdinalFlag64) {
                function = m_getProc(library, nullptr, static_cast<WORD>(thunk & 0xFFFF), m_user);
            } else {
                // An import by name points to a 2-byte hint followed by the text, hence the + 2. A
                // value above 32 bits cannot be an image offset.
                if (thunk > 0xFFFFFFFFull || !Readable(thunk, 2) || TextLength(thunk + 2) < 0) return ERROR_BAD_EXE_FORMAT;
                function = m_getProc(library, reinterpret_cast<const char*>(m_codeBase + thunk + 2), 0, m_user);
            }
            if (!function) return ERROR_PROC_NOT_FOUND;
            Store<std::uint64_t>(m_codeBase + addressSlot, reinterpret_cast<std::uintptr_t>(function));
        }
    }
    return ERROR_SUCCESS;
}

// Gives each section its final page access and returns whether the entry point, if there is one,
// lies on an executable page. Sections are handled in order, so for a page shared by two of them
// the later one decides.
bool MappedModule::ProtectSections() {
    const std::size_t page = qm::PageSize();
    // Keeps the access table in step with the real pages; the callers run it only after the system
    // call succeeded.
    auto mark = [&](std::uint64_t firstPage, std::uint64_t endPage, qm::PageAccess access) {
        for (std::uint64_t p = firstPage; p < endPage && p < m_pageAccess.size(); ++p) m_pageAccess[p] = access;
    };
    for (const PeSection& section : m_headers.sections) {
        const std::uint64_t begin = section.virtualAddress;
        if (section.characteristics & pe::kScnMemDiscardable) {
            std::uint64_t size = section.sizeOfRawData;
            const DWORD alignment = m_headers.sectionAlignment;
            // Rounds up to the section alignment: 0x1200 with alignment 0x1000 becomes 0x2000. The
            // next step cuts the size at the image's end.
            if (alignment > 0) size = (size + alignment - 1) / alignment * alignment;
            size = std::min<std::uint64_t>(size, m_imageSize - begin);
            if (size == 0) continue;
            // Only pages wholly inside the range are marked as gone: the start rounds up and the
            // end rounds down, so a page shared with a neighbour stays readable in the table.
            if (qm::DecommitPages(m_codeBase + begin, size)) mark((begin + page - 1) / page, (begin + size) / page, qm::PageAccess::None);
            continue;
        }
        std::uint64_t size = section.sizeOfRawData;
        // A section without raw data takes the header's total size for its kind of data. With
        // neither flag the size stays 0 and the section is skipped.
        if (size == 0) {
            if (section.characteristics & pe::kScnCntInitializedData)
                size = m_headers.sizeOfInitializedData;
            else if (section.characteristics & pe::kScnCntUninitializedData)
                size = m_headers.sizeOfUninitializedData;
        }
        size = std::min<std::uint64_t>(size, m_imageSize - begin);
        if (size == 0) continue;
        const qm::PageAccess access = AccessOf(section.characteristics).access;
        // Here the marking rounds outwards, so partly covered pages count: start 0x1000 and size
        // 0x1200 with 4096-byte pages mark pages 1 and 2.
        if (qm::SetPageAccess(m_codeBase + begin, size, access)) mark(begin / page, (begin + size + page - 1) / page, access);
    }
    if (m_headers.addressOfEntryPoint == 0) return true;
    const qm::PageAccess entry = m_pageAccess[m_headers.addressOfEntryPoint / page];
    return entry == qm::PageAccess::ReadExecute || entry == qm::PageAccess::ReadWriteExecute;
}

DWORD MappedModule::CallEntryPoint(DWORD reason) {
    // The function type carries the Windows x64 calling convention, which the image's code expects
    // on any host.
    auto entry = reinterpret_cast<DllEntryFn>(m_codeBase + m_headers.addressOfEntryPoint);
    return entry(m_codeBase, reason, nullptr) ? ERROR_SUCCESS : ERROR_DLL_INIT_FAILED;
}

MappedModulePtr LoadModuleFromMemory(const void* image, std::size_t length) {
    return LoadModuleFromMemoryEx(image, length, DefaultLoadLibrary, DefaultGetProcAddress, DefaultFreeLibrary, nullptr);
}

MappedModulePtr LoadModuleFromMemoryEx(const void* image, std::size_t length, MappedLoadLibraryFn loadLibrary,
                                       MappedGetProcFn getProc, MappedFreeLibraryFn freeLibrary, void* user) {
    const auto* data = static_cast<const BYTE*>(image);
    PeImageHeaders headers;
    if (DWORD error = headers.Parse(data, length)) return Fail(error);
    if (!loadLibrary || !getProc || !freeLibrary) return Fail(ERROR_BAD_EXE_FORMAT);

    // The image's preferred address is tried first, as relocation is then unnecessary. Otherwise
    // any address will do, and that second call reports failure by throwing.
    void* region = qm::AllocateExecutableMemoryAt(reinterpret_cast<void*>(headers.imageBase), headers.sizeOfImage);
    if (!region) {
        try {
            region = qm::AllocateExecutableMemory(headers.sizeOfImage);
        } catch (const std::bad_alloc&) {
            return Fail(ERROR_OUTOFMEMORY);
        }
    }
    MappedModulePtr module(new (std::nothrow) MappedModule);
    if (!module) {
        // The region has no owner yet, so it is freed by hand. Once m_codeBase is set, the smart
        // pointer cleans up on every later return.
        qm::FreeExecutableMemory(region);
        return Fail(ERROR_OUTOFMEMORY);
    }
    module->m_codeBase = static_cast<BYTE*>(region);
    module->m_imageSize = headers.sizeOfImage;
    module->m_loadLibrary = loadLibrary;
    module->m_getProc = getProc;
    module->m_freeLibrary = freeLibrary;
    module->m_user = user;
    module->m_headers = std::move(headers);
    try {
        // One entry per page, rounded up. Until ProtectSections runs all pages count as
        // read-write, which lets Readable and TextLength work during import resolution.
        module->m_pageAccess.assign((module->m_imageSize + qm::PageSize() - 1) / qm::PageSize(), qm::PageAccess::ReadWrite);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_OUTOFMEMORY);
    }
    const PeImageHeaders& h = module->m_headers;
    BYTE* base = module->m_codeBase;

    std::memcpy(base, data, h.sizeOfHeaders);
    const std::uint64_t codeBase = reinterpret_cast<std::uintptr_t>(base);
    // The mapped header must state the real base, as code in the image may read it. The
    // h.imageBase field keeps the preferred one for the delta below.
    Store<std::uint64_t>(base + h.ntHeadersOffset + 4 + pe::kFileHeaderSize + pe::kImageBaseField, codeBase);
    if (DWORD error = module->MapSections(data)) return Fail(error);
    if (codeBase != h.imageBase)
        if (DWORD error = module->Relocate(codeBase - h.imageBase)) return Fail(error);
    if (DWORD error = module->ResolveImports()) return Fail(error);
    // A later section that shares the entry point's page can take its execute access away.
    if (!module->ProtectSections()) return Fail(ERROR_BAD_EXE_FORMAT);
    if (h.addressOfEntryPoint != 0) {
        if (DWORD error = module->CallEntryPoint(DLL_PROCESS_ATTACH)) return Fail(error);
        // Set only after a successful attach, so an image that refused to start gets no detach
        // call.
        module->m_initialised = true;
    }
    return module;
}

void* GetMappedModuleProc(MappedModule* module, const char* name) {
    // Failure is assumed at the start, so each early return already reports it; only a found
    // function resets the error.
    SetLastError(ERROR_PROC_NOT_FOUND);
    if (!module || !name) return nullptr;
    const PeDataDirectory& directory = module->m_headers.Directory(pe::kDirectoryExports);
    if (directory.IsEmpty() || !module->Readable(directory.virtualAddress, 40)) return nullptr;
    const BYTE* base = module->m_codeBase;
    const BYTE* exports = base + directory.virtualAddress;
    const std::uint64_t functionCount = Load<DWORD>(exports + 20);
    const std::uint64_t nameCount = Load<DWORD>(exports + 24);
    const DWORD functions = Load<DWORD>(exports + 28);
    const DWORD names = Load<DWORD>(exports + 32);
    const DWORD ordinals = Load<DWORD>(exports + 36);
    if (nameCount == 0 || functionCount == 0) return nullptr;
    // The three tables are checked whole, so the loop can read their entries without further
    // tests. Just the name texts are checked one by one.
    if (!module->Readable(names, 4 * nameCount) || !module->Readable(ordinals, 2 * nameCount) ||
        !module->Readable(functions, 4 * functionCount))
        return nullptr;
    for (std::uint64_t i = 0; i < nameCount; ++i) {
        const DWORD nameRva = Load<DWORD>(base + names + 4 * i);
        const std::ptrdiff_t length = module->TextLength(nameRva);
        // An unreadable name is passed over, and the names after it can still match.
        if (length < 0) continue;
        if (!EqualIgnoringAsciiCase(reinterpret_cast<const char*>(base + nameRva), static_cast<std::size_t>(length), name))
            continue;
        // The name's position leads to an index, and the index to the function: if name 3 has
        // ordinal entry 7, the address is functions[7]. The ordinal base is not added, since the
        // entry already counts from 0.
        const WORD index = Load<WORD>(base + ordinals + 2 * i);
        if (index >= functionCount) return nullptr;
        const DWORD functionRva = Load<DWORD>(base + functions + 4 * std::uint64_t(index));
        if (functionRva >= module->m_imageSize) return nullptr;
        SetLastError(ERROR_SUCCESS);
        return module->m_codeBase + functionRva;
    }
    return nullptr;
}

void FreeMappedModule(MappedModule* module) noexcept {
    if (!module) return;
    if (module->m_initialised) {
        // Detach comes before the libraries are released, because the image's code may still call
        // into them while it shuts down.
        module->CallEntryPoint(DLL_PROCESS_DETACH);
        module->m_initialised = false;
    }
    for (void* library : module->m_libraries)
        if (library) module->m_freeLibrary(library, module->m_user);
    module->m_libraries.clear();
    delete module;
}
