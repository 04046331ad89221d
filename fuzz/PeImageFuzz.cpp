// Loads arbitrary bytes as a DLL image from memory: header checks, section mapping, relocation,
// import binding through callbacks that satisfy every import, protections and export lookups.
// The entry point field is cleared first, so no byte of the input is ever run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modules/MappedModule.h"
#include "modules/PeImageHeaders.h"
#include "platform/win32/LastError.h"

namespace {

int g_importTarget;

void* LoadAny(const char* name, void*) {
    if (!name) std::abort();
    return &g_importTarget;
}
void* GetAny(void* library, const char* name, WORD, void*) {
    if (library != &g_importTarget) std::abort();
    if (name) (void)std::strlen(name);
    return &g_importTarget;
}
void FreeAny(void* library, void*) {
    if (library != &g_importTarget) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(data, data + size);
    if (image.size() >= pe::kDosNtOffsetField + 4) {
        std::uint32_t nt = 0;
        std::memcpy(&nt, image.data() + pe::kDosNtOffsetField, 4);
        const std::uint64_t entryField = std::uint64_t(nt) + 4 + pe::kFileHeaderSize + 16;
        if (entryField + 4 <= image.size()) std::memset(image.data() + entryField, 0, 4);
    }
    MappedModulePtr module = LoadModuleFromMemoryEx(image.data(), image.size(), LoadAny, GetAny, FreeAny, nullptr);
    if (!module) {
        const DWORD error = GetLastError();
        if (error != ERROR_BAD_EXE_FORMAT && error != ERROR_OUTOFMEMORY) std::abort();
        return 0;
    }
    if (module->IsInitialised()) std::abort();
    const std::string tail(reinterpret_cast<const char*>(data + size - std::min<std::size_t>(size, 8)),
                           std::min<std::size_t>(size, 8));
    for (const char* name : {"Answer", "a", "", tail.c_str()}) {
        void* found = GetMappedModuleProc(module.get(), name);
        if (found && (static_cast<BYTE*>(found) < module->CodeBase() ||
                      static_cast<BYTE*>(found) >= module->CodeBase() + module->ImageSize()))
            std::abort();
    }
    return 0;
}
