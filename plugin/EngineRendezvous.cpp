/*
 * Finds a library's build id in its ELF notes and settles which copy serves instances and which
 * one runs libruby. ReadBuildId walks the loaded objects with FindBuildId, which hands the note
 * segments of the right one to ReadBuildIdNote. ServingEngine and ClaimLibRuby each set a slot
 * pointer by one atomic exchange. The slot keeps addresses of tables, so a table must outlive its
 * use there.
 */
#include "plugin/EngineRendezvous.h"

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstring>

namespace {

struct BuildIdSearch {
    const void* base;
    EngineRendezvousTable* table;
    bool found;
};

// Rounds up to a multiple of 4, as the note fields are padded: 5 gives 8, and 8 stays 8.
constexpr std::size_t Aligned4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Notes are read only within their segment: a malformed one ends the search.
bool ReadBuildIdNote(const unsigned char* notes, std::size_t size, EngineRendezvousTable& table) {
    std::size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        // For a first note with a 20-byte id, name is 12, desc 16 and next 36.
        const std::size_t name = at + sizeof header;
        const std::size_t desc = name + Aligned4(header.n_namesz);
        const std::size_t next = desc + Aligned4(header.n_descsz);
        if (next > size || next <= at) return false;
        // The name length 4 counts the terminating zero. An id larger than the table's buffer is
        // passed over.
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + name, "GNU", 4) == 0 &&
            header.n_descsz > 0 && header.n_descsz <= sizeof table.buildId) {
            std::memcpy(table.buildId, notes + desc, header.n_descsz);
            table.buildIdSize = header.n_descsz;
            return true;
        }
        at = next;
    }
    return false;
}

// dl_iterate_phdr goes on while the callback returns 0, so 1 ends the walk at the library holding
// the address, with or without an id.
int FindBuildId(dl_phdr_info* info, std::size_t, void* argument) {
    auto* search = static_cast<BuildIdSearch*>(argument);
    bool holds = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && !holds; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const auto start = info->dlpi_addr + segment.p_vaddr;
        const auto address = reinterpret_cast<ElfW(Addr)>(search->base);
        holds = address >= start && address < start + segment.p_memsz;
    }
    if (!holds) return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && !search->found; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* notes = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
        search->found = ReadBuildIdNote(notes, segment.p_memsz, *search->table);
    }
    return 1;
}

}  // namespace

bool ReadBuildId(const void* addressInLibrary, EngineRendezvousTable& table) {
    // Cleared first, so a failed search leaves 0, which IsSameBuild never matches.
    table.buildIdSize = 0;
    BuildIdSearch search{addressInLibrary, &table, false};
    dl_iterate_phdr(&FindBuildId, &search);
    return search.found;
}

bool IsSameBuild(const EngineRendezvousTable& a, const EngineRendezvousTable& b) {
    return a.size == sizeof(EngineRendezvousTable) && b.size == a.size && a.buildIdSize != 0 &&
           a.buildIdSize == b.buildIdSize && std::memcmp(a.buildId, b.buildId, a.buildIdSize) == 0;
}

const EngineRendezvousTable& ServingEngine(EngineRendezvousSlot& slot, const EngineRendezvousTable& own) {
    const EngineRendezvousTable* first = nullptr;
    // When the slot is taken, the exchange loads the pointer found there into first, so first is
    // not null below. If A came first, a later B of the same build gets A, and a B of another
    // build gets itself.
    if (slot.server.compare_exchange_strong(first, &own)) return own;
    return first == &own || IsSameBuild(*first, own) ? *first : own;
}

bool ClaimLibRuby(EngineRendezvousSlot& slot, const EngineRendezvousTable& own) {
    const EngineRendezvousTable* first = nullptr;
    // The second test keeps the answer true when the owner asks again.
    return slot.rubyOwner.compare_exchange_strong(first, &own) || first == &own;
}
