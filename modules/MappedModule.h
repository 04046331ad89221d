#pragma once
// DLL images loaded from memory: a PE32+ x86-64 image held in a buffer is mapped into memory of its
// own, relocated, bound to its imports through callbacks, given its section protections, and its
// entry point is called with the Windows calling convention. The image is never written to disk.
// Nothing the image's headers say is trusted: offsets and sizes are checked against the buffer's
// length and the image's size, and an image that lies fails to load.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/ExternalLibraries.h"
#include "modules/PeImageHeaders.h"
#include "platform/ExecutableMemory.h"
#include "platform/win32/Types.h"

// Windows page protections, as the section table of the loader gives them out.
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD PAGE_EXECUTE = 0x10;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;
constexpr DWORD PAGE_EXECUTE_WRITECOPY = 0x80;
constexpr DWORD PAGE_NOCACHE = 0x200;

// Library handles are the callbacks' own; name is null when the function is imported by ordinal.
using MappedLoadLibraryFn = void* (*)(const char* name, void* user);
using MappedGetProcFn = void* (*)(void* library, const char* name, WORD ordinal, void* user);
using MappedFreeLibraryFn = void (*)(void* library, void* user);

// No library is on hand to satisfy an import here, so an image loads only when self-contained.
void* DefaultLoadLibrary(const char* name, void* user);
void* DefaultGetProcAddress(void* library, const char* name, WORD ordinal, void* user);
void DefaultFreeLibrary(void* library, void* user);

class MappedModule;

struct MappedModuleDeleter {
    void operator()(MappedModule* module) const noexcept;
};
using MappedModulePtr = std::unique_ptr<MappedModule, MappedModuleDeleter>;

class MappedModule final : public IMappedModule {
public:
    ~MappedModule() override;
    MappedModule(const MappedModule&) = delete;
    MappedModule& operator=(const MappedModule&) = delete;

    void* GetProcAddress(const char* name) override;

    BYTE* CodeBase() const { return m_codeBase; }
    std::size_t ImageSize() const { return m_imageSize; }
    // The NT headers inside the mapped image.
    BYTE* Headers() const { return m_codeBase + m_headers.ntHeadersOffset; }
    bool IsInitialised() const { return m_initialised; }
    const std::vector<void*>& ImportedLibraries() const { return m_libraries; }

private:
    friend MappedModulePtr LoadModuleFromMemoryEx(const void*, std::size_t, MappedLoadLibraryFn, MappedGetProcFn,
                                                  MappedFreeLibraryFn, void*);
    friend void FreeMappedModule(MappedModule*) noexcept;
    friend void* GetMappedModuleProc(MappedModule*, const char*);
    MappedModule() = default;

    DWORD MapSections(const BYTE* data);
    DWORD Relocate(std::uint64_t delta);
    DWORD ResolveImports();
    // False when the entry point's page ends up without execute access.
    bool ProtectSections();
    DWORD CallEntryPoint(DWORD reason);
    // True when the bytes lie inside the image and none of them was decommitted.
    bool Readable(std::uint64_t rva, std::uint64_t size) const;
    // Length of the NUL-terminated text at rva, or -1 when it does not end inside readable memory.
    std::ptrdiff_t TextLength(std::uint64_t rva) const;

    PeImageHeaders m_headers;
    BYTE* m_codeBase = nullptr;
    std::size_t m_imageSize = 0;
    std::vector<void*> m_libraries;
    // The access each page of the image ended with; pages of no access (discardable sections
    // given back among them) are never read by the lookups.
    std::vector<qm::PageAccess> m_pageAccess;
    bool m_initialised = false;
    MappedLoadLibraryFn m_loadLibrary = nullptr;
    MappedGetProcFn m_getProc = nullptr;
    MappedFreeLibraryFn m_freeLibrary = nullptr;
    void* m_user = nullptr;
};

// Null on failure, with the thread's last error telling why: ERROR_BAD_EXE_FORMAT (not a PE32+
// x86-64 image, or one whose headers lie), ERROR_OUTOFMEMORY, ERROR_MOD_NOT_FOUND (an imported
// library), ERROR_PROC_NOT_FOUND (an imported function), ERROR_DLL_INIT_FAILED (the entry point
// answered FALSE). The buffer may be freed once the call returns. After a failure nothing stays
// loaded and every library loaded so far has been released once.
MappedModulePtr LoadModuleFromMemory(const void* image, std::size_t length);
MappedModulePtr LoadModuleFromMemoryEx(const void* image, std::size_t length, MappedLoadLibraryFn loadLibrary,
                                       MappedGetProcFn getProc, MappedFreeLibraryFn freeLibrary, void* user);
// The exported function of that name, compared ignoring ASCII case, first match; null with
// ERROR_PROC_NOT_FOUND when there is none.
void* GetMappedModuleProc(MappedModule* module, const char* name);
// Calls the entry point to detach when it attached, releases the imported libraries and the image.
// Null is ignored.
void FreeMappedModule(MappedModule* module) noexcept;

// The Windows page protection (PAGE_* value) a section gets from its characteristics.
DWORD SectionPageProtection(DWORD characteristics);
