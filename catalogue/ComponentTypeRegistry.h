#pragma once
// The component type registry: 1200 factory slots indexed by type id, filled once from the data
// list of id -> class, and the toolbox shortcut letters.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/ComponentCatalogue.h"
#include "core/ComponentClassTable.h"
#include "platform/win32/Types.h"

class CInst;
class CInstCustom;
class CSynth;

using ComponentTypeId = std::uint16_t;
constexpr int kComponentTypeCount = 1200;

using ComponentFactoryTable = std::array<ComponentFactory, kComponentTypeCount>;

// The same table on every call; the first call builds it.
const ComponentFactoryTable& GetFactoryTable();
// Empties every entry and stores the factory of every class that exists under each of its ids.
ComponentFactoryTable& BuildFactoryTable(ComponentFactoryTable& table);

// The caption and description string resources one type id shows.
struct ComponentTypeText {
    std::int16_t typeId;
    UINT captionId;
    UINT descriptionId;
};

// One line of the id -> class list: the class, its ids ("2-3,23,60") and, for a class whose texts
// differ by id, the texts of each id. Stored schematics depend on every entry, including the
// classes that are not written yet.
struct ComponentTypeClass {
    const char* className;
    const char* ids;
    std::span<const ComponentTypeText> texts = {};
};
std::span<const ComponentTypeClass> ComponentTypeClasses();
// The ids between 1 and 1199 that name no type.
const char* EmptyComponentTypeIds();
// The class the list gives for the id, whether or not its factory exists yet; null for none.
const char* ComponentClassNameForTypeId(int typeId);
// "2-3,23" -> 2, 3, 23.
std::vector<int> ExpandTypeIdList(const char* ids);

// The classes that exist: the catalogue's and core's own tables and every family table added, joined
// when first asked for.
std::span<const ComponentClassFactory> ComponentClassFactories();
// Adds a family's table (the families are above the catalogue: the engine's assembly adds theirs).
// Tables added after the classes were first asked for are not seen.
void AddComponentClassTable(std::span<const ComponentClassFactory> table);

// The caption and description resource ids the type id shows: its own texts in the id list, else
// those of the class that serves it; zeros when the id names no class that exists.
ComponentTextIds GetComponentTextIds(int typeId);

// The driver libraries the class that serves the type id needs; 0 when it names no class that
// exists.
std::uint32_t GetComponentDriverDllMask(int typeId);

// The type id bound to the letter in the low 8 bits of the key, or -1.
int GetTypeIdForShortcutKey(int key);
// 0 when the type has no letter.
char GetShortcutKeyForTypeId(int typeId);
