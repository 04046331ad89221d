#pragma once
// Resources compiled into the engine from resources/: binary resources by (type, name) and the
// string table by id. Type and name match without regard to ASCII case, as resource names do.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

namespace qm::resources {

// One row of the table the build generates; the last row is all null.
struct EmbeddedResource {
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};
extern const EmbeddedResource kEmbeddedResources[];

// A program adds the resources it carries beside the engine's (the tests their fixtures): a table
// ending in an all-null row, looked up after the engine's. Added while the program starts, before
// any lookup; at most kMaxAddedResourceTables.
constexpr int kMaxAddedResourceTables = 4;
void AddResourceTable(const EmbeddedResource* table);

struct ResourceBytes {
    const unsigned char* data;
    std::size_t size;
};

std::optional<ResourceBytes> FindResourceData(const char* type, const char* name);
// A resource named by a number (its name is the decimal text).
std::optional<ResourceBytes> FindResourceData(const char* type, UINT id);

// The text of a string resource in Windows-1252; false, and `out` emptied, when there is none.
bool LoadResourceString(UINT id, CString& out);

// The string table's text form: UTF-8 lines "<id><TAB><text>", '#' lines and blank lines skipped,
// \t \n \\ escapes in the text (any other backslash stays). Texts come back in Windows-1252; lines
// without an id and a tab are left out. The build refuses both in resources/strings.txt.
struct StringTableEntry {
    UINT id;
    CString text;
};
std::vector<StringTableEntry> ParseStringTable(std::string_view utf8);

}  // namespace qm::resources
