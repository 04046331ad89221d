/*
 * Joins two lists by class name, the id lines and the classes that have factories, into tables
 * indexed by type id: factories, caption and description ids, and driver masks. Each table is
 * filled once, on its first request, and then only read. That first request also fixes the joined
 * class list, so family tables must be added before it.
 */
#include "catalogue/ComponentTypeRegistry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/ProcessGlobals.h"

// Each pass reads one number or range, then steps over a comma. For "2-3,23" the first pass gives
// first 2 and last 3, the second 23 for both. Every item must start with a number, since that is
// what moves p forward.
std::vector<int> ExpandTypeIdList(const char* ids) {
    std::vector<int> result;
    const char* p = ids;
    while (*p) {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        long last = first;
        p = end;
        if (*p == '-') {
            last = std::strtol(p + 1, &end, 10);
            p = end;
        }
        // A single id is a range of one; a range whose end lies below its start adds nothing.
        for (long id = first; id <= last; ++id) result.push_back(static_cast<int>(id));
        if (*p == ',') ++p;
    }
    return result;
}

namespace {

// The first match wins, so a class in the catalogue's or core's table takes precedence over one of
// the same name in an added table.
const ComponentClassFactory* FindClass(const char* className) {
    for (const ComponentClassFactory& entry : ComponentClassFactories())
        if (std::strcmp(entry.className, className) == 0) return &entry;
    return nullptr;
}

}  // namespace

ComponentFactoryTable& BuildFactoryTable(ComponentFactoryTable& table) {
    table.fill(nullptr);
    for (const ComponentTypeClass& line : ComponentTypeClasses()) {
        const ComponentClassFactory* entry = FindClass(line.className);
        // The ids of a class without a factory keep their null slot, which the creation functions
        // report as an unknown type.
        if (!entry) continue;
        // The index is not checked here, so listed ids must stay below 1200. If two lines name the
        // same id, the later one wins.
        for (int id : ExpandTypeIdList(line.ids)) table[static_cast<std::size_t>(id)] = entry->factory;
    }
    return table;
}

ComponentTextIds GetComponentTextIds(int typeId) {
    // Built once, like the factory table, from the same two lists.
    static std::array<ComponentTextIds, kComponentTypeCount> texts;
    static std::once_flag built;
    std::call_once(built, [] {
        for (const ComponentTypeClass& line : ComponentTypeClasses()) {
            const ComponentClassFactory* entry = FindClass(line.className);
            if (!entry) continue;
            for (int id : ExpandTypeIdList(line.ids))
                texts[static_cast<std::size_t>(id)] = {entry->captionId, entry->descriptionId};
            // Runs after the class-wide texts are stored, so that an id's own texts replace them.
            for (const ComponentTypeText& text : line.texts)
                texts[static_cast<std::size_t>(text.typeId)] = {text.captionId, text.descriptionId};
        }
    });
    if (typeId < 0 || typeId >= kComponentTypeCount) return {};
    return texts[static_cast<std::size_t>(typeId)];
}

std::uint32_t GetComponentDriverDllMask(int typeId) {
    static std::array<std::uint32_t, kComponentTypeCount> masks;
    static std::once_flag built;
    std::call_once(built, [] {
        for (const ComponentTypeClass& line : ComponentTypeClasses()) {
            const ComponentClassFactory* entry = FindClass(line.className);
            if (!entry) continue;
            for (int id : ExpandTypeIdList(line.ids)) masks[static_cast<std::size_t>(id)] = entry->driverDllMask;
        }
    });
    if (typeId < 0 || typeId >= kComponentTypeCount) return 0;
    return masks[static_cast<std::size_t>(typeId)];
}

const ComponentFactoryTable& GetFactoryTable() {
    // Built under a once-only guard: the first request may come from any thread.
    static ComponentFactoryTable table;
    static std::once_flag built;
    std::call_once(built, [] { BuildFactoryTable(table); });
    return table;
}

const char* ComponentClassNameForTypeId(int typeId) {
    if (typeId < 1 || typeId >= kComponentTypeCount) return nullptr;
    // Searches the id lines and not the factory table, so it also names classes that have no
    // factory.
    for (const ComponentTypeClass& line : ComponentTypeClasses())
        for (int id : ExpandTypeIdList(line.ids))
            if (id == typeId) return line.className;
    return nullptr;
}

int GetTypeIdForShortcutKey(int key) {
    const char letter = static_cast<char>(key & 0xFF);
    // The map is keyed by type id, so finding a letter means scanning it; the first entry with
    // that letter is returned.
    for (const auto& [typeId, boundLetter] : PrimitiveShortcutKeys)
        if (boundLetter == letter) return typeId;
    return -1;
}

char GetShortcutKeyForTypeId(int typeId) {
    auto it = PrimitiveShortcutKeys.find(typeId);
    return it == PrimitiveShortcutKeys.end() ? 0 : it->second;
}
