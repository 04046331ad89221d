/*
 * Finds embedded resources by type and name and strings by id. Find scans the engine's own table
 * first and then the added ones in the order they came, so an engine resource hides an added one
 * of the same type and name. The string table is itself such a resource: the first string request
 * parses and sorts it, and tables added after that no longer change the strings. Returned byte
 * ranges point into the tables' data; nothing is copied.
 */
#include "platform/ResourceTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>
#include <string>

#include "platform/Codepage.h"

namespace qm::resources {
namespace {

// Setting bit 0x20 folds the case, and the range test limits that to letters: '@' (0x40) and '`'
// (0x60) differ only in this bit but stay different. The test for a's terminator keeps the loop
// from reading past a shorter a.
bool EqualsNoCase(const char* a, std::string_view b) {
    std::size_t i = 0;
    for (; i < b.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == '\0') return false;
        if (x != y && !((x | 0x20) == (y | 0x20) && (x | 0x20) >= 'a' && (x | 0x20) <= 'z')) return false;
    }
    // All of b matched, but a may be longer: "ICON2" is not "ICON".
    return a[i] == '\0';
}

constinit std::array<const EmbeddedResource*, kMaxAddedResourceTables> s_addedTables{};
constinit std::atomic<int> s_addedTableCount{0};

std::optional<ResourceBytes> FindIn(const EmbeddedResource* table, std::string_view type, std::string_view name) {
    for (const EmbeddedResource* r = table; r->type; ++r)
        if (EqualsNoCase(r->type, type) && EqualsNoCase(r->name, name))
            return ResourceBytes{r->begin, static_cast<std::size_t>(r->end - r->begin)};
    return std::nullopt;
}

std::optional<ResourceBytes> Find(std::string_view type, std::string_view name) {
    if (auto found = FindIn(kEmbeddedResources, type, name)) return found;
    // Pairs with the release store in AddResourceTable: every slot below the count read here is
    // seen filled.
    const int added = s_addedTableCount.load(std::memory_order_acquire);
    for (int i = 0; i < added; ++i)
        if (auto found = FindIn(s_addedTables[static_cast<std::size_t>(i)], type, name)) return found;
    return std::nullopt;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            // '\0' marks a pair that is no escape; its backslash is then copied and the next
            // character is handled on its own.
            const char plain = next == 't' ? '\t' : next == 'n' ? '\n' : next == '\\' ? '\\' : '\0';
            if (plain != '\0') {
                out += plain;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Sorted by id; the first entry of an id wins.
const std::vector<StringTableEntry>& StringTable() {
    // Runs once even when the resource is missing; the table then stays empty for good.
    static std::once_flag once;
    static std::vector<StringTableEntry> table;
    std::call_once(once, [] {
        const std::optional<ResourceBytes> bytes = Find("STRINGS", "strings");
        if (!bytes) return;
        table = ParseStringTable({reinterpret_cast<const char*>(bytes->data), bytes->size});
        // The sort must be stable for unique to keep the earliest row: 7 "a", 3 "b", 7 "c" ends as
        // 3 "b", 7 "a".
        std::stable_sort(table.begin(), table.end(),
                         [](const StringTableEntry& a, const StringTableEntry& b) { return a.id < b.id; });
        table.erase(std::unique(table.begin(), table.end(),
                                [](const StringTableEntry& a, const StringTableEntry& b) { return a.id == b.id; }),
                    table.end());
    });
    return table;
}

}  // namespace

void AddResourceTable(const EmbeddedResource* table) {
    // Calls must not overlap: the count is read and stored in separate steps, so two adders could
    // take the same slot. A null or surplus table is dropped silently.
    const int count = s_addedTableCount.load(std::memory_order_relaxed);
    if (!table || count >= kMaxAddedResourceTables) return;
    s_addedTables[static_cast<std::size_t>(count)] = table;
    s_addedTableCount.store(count + 1, std::memory_order_release);
}

std::optional<ResourceBytes> FindResourceData(const char* type, const char* name) {
    if (!type || !name) return std::nullopt;
    return Find(type, name);
}

std::optional<ResourceBytes> FindResourceData(const char* type, UINT id) {
    if (!type) return std::nullopt;
    char digits[16];
    // Ten digits hold the largest 32-bit id, so the buffer suffices. There are no leading zeros:
    // 101 finds "101", not "0101".
    const auto result = std::to_chars(digits, digits + sizeof digits, id);
    return Find(type, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

bool LoadResourceString(UINT id, CString& out) {
    const std::vector<StringTableEntry>& table = StringTable();
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const StringTableEntry& e, UINT v) { return e.id < v; });
    if (it == table.end() || it->id != id) {
        out.Empty();
        return false;
    }
    out = it->text;
    return true;
}

std::vector<StringTableEntry> ParseStringTable(std::string_view utf8) {
    std::vector<StringTableEntry> entries;
    while (!utf8.empty()) {
        const std::size_t eol = utf8.find('\n');
        std::string_view line = utf8.substr(0, eol);
        utf8.remove_prefix(eol == std::string_view::npos ? utf8.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsBlank(line) || line.front() == '#') continue;

        UINT id = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), id);
        // The tab must follow the digits directly: "12 Hi" is skipped, and so is an id too large
        // for UINT. The end is tested before it is dereferenced.
        if (error != std::errc() || end == line.data() + line.size() || *end != '\t') continue;
        const std::size_t textStart = static_cast<std::size_t>(end - line.data()) + 1;
        entries.push_back({id, Utf8ToCp1252(Unescape(line.substr(textStart)))});
    }
    return entries;
}

}  // namespace qm::resources
