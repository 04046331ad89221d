/*
 * Keeps a separate tree of keys and named values for each root, in maps ordered by a case-folding
 * comparison, and turns the whole into bytes and back. Serialise writes the trees in map order
 * through PutU32 and PutBytes; Parse walks the same layout with Reader and gives up at the first
 * mismatch, so a change to one side must be matched in the other. Lookups and changes take key
 * paths as given, so callers pass them through NormaliseKeyPath or JoinKeyPath first. Root numbers
 * must lie in 0 to 3, since they index the array directly.
 */
#include "platform/registry/RegistryContent.h"

#include <cstring>

namespace qm {
namespace {

// File form, all numbers little-endian 32-bit: "QMRG", version, then per root the key count and
// per key its path, value count and values (name, type, data); "GRMQ" closes the file. Texts and
// data are a length followed by the bytes.
constexpr char kMagic[4] = {'Q', 'M', 'R', 'G'};
constexpr char kTrailer[4] = {'G', 'R', 'M', 'Q'};
constexpr std::uint32_t kFormatVersion = 1;

// Folds only 'A' to 'Z' and ignores the locale, so the order of the maps does not shift with
// language settings.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// Shifts out the low byte first, whatever the machine's own byte order: 0x01020304 becomes 04 03
// 02 01.
void PutU32(std::vector<BYTE>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutBytes(std::vector<BYTE>& out, const void* data, std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    const auto* b = static_cast<const BYTE*>(data);
    out.insert(out.end(), b, b + size);
}

// Reads forward through a borrowed buffer, which must outlive it. m_pos never passes m_size, so
// m_size - m_pos is the number of bytes left and cannot wrap.
class Reader {
public:
    Reader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    bool U32(std::uint32_t& v) {
        if (m_size - m_pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool Tag(const char (&tag)[4]) {
        if (m_size - m_pos < 4 || std::memcmp(m_data + m_pos, tag, 4) != 0) return false;
        m_pos += 4;
        return true;
    }
    bool Bytes(std::vector<BYTE>& out) {
        std::uint32_t n;
        // The length is compared with what is left before anything is copied, so a huge length in
        // a broken file allocates nothing.
        if (!U32(n) || n > m_size - m_pos) return false;
        out.assign(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return true;
    }
    bool Text(std::string& out) {
        std::uint32_t n;
        if (!U32(n) || n > m_size - m_pos) return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace

// Names that differ only in case are equivalent: neither "Font" nor "FONT" is less than the other,
// so the maps hold one entry for both. After a shared prefix the shorter name comes first.
bool RegistryNameLess::operator()(const std::string& a, const std::string& b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string RegistryContent::NormaliseKeyPath(std::string_view path) {
    std::string result;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!result.empty()) result += '\\';
            result.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

std::string RegistryContent::JoinKeyPath(const std::string& parent, std::string_view child) {
    std::string joined = parent;
    joined += '\\';
    joined.append(child);
    return NormaliseKeyPath(joined);
}

bool RegistryContent::KeyExists(int root, const std::string& path) const {
    return path.empty() || m_roots[root].count(path) != 0;
}

bool RegistryContent::CreateKey(int root, const std::string& path) {
    bool created = false;
    // Tries each prefix and then the whole path: "a\b\c" gives "a", "a\b" and "a\b\c". try_emplace
    // leaves an existing key with its values and spelling untouched. An empty path creates
    // nothing.
    for (std::size_t slash = path.find('\\'); ; slash = path.find('\\', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && m_roots[root].try_emplace(prefix).second) created = true;
        if (slash == std::string::npos) break;
    }
    return created;
}

// The pointer leads into the map, so it is good only until that value is deleted or the content
// replaced.
const RegistryValue* RegistryContent::FindValue(int root, const std::string& path, const std::string& name) const {
    auto key = m_roots[root].find(path);
    if (key == m_roots[root].end()) return nullptr;
    auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
}

void RegistryContent::SetValue(int root, const std::string& path, const std::string& name, RegistryValue value) {
    CreateKey(root, path);
    // The root's own values sit under the empty path, which CreateKey does not add, so operator[]
    // makes that entry here.
    Values& values = m_roots[root][path];
    auto it = values.find(name);
    if (it != values.end())
        it->second = std::move(value);
    else
        values.emplace(name, std::move(value));
}

// The key stays even when its last value goes.
bool RegistryContent::DeleteValue(int root, const std::string& path, const std::string& name) {
    auto key = m_roots[root].find(path);
    return key != m_roots[root].end() && key->second.erase(name) != 0;
}

std::vector<BYTE> RegistryContent::Serialise() const {
    std::vector<BYTE> out(kMagic, kMagic + 4);
    PutU32(out, kFormatVersion);
    for (const Keys& keys : m_roots) {
        PutU32(out, static_cast<std::uint32_t>(keys.size()));
        for (const auto& [path, values] : keys) {
            PutBytes(out, path.data(), path.size());
            PutU32(out, static_cast<std::uint32_t>(values.size()));
            for (const auto& [name, value] : values) {
                PutBytes(out, name.data(), name.size());
                PutU32(out, value.type);
                PutBytes(out, value.data.data(), value.data.size());
            }
        }
    }
    out.insert(out.end(), kTrailer, kTrailer + 4);
    return out;
}

std::optional<RegistryContent> RegistryContent::Parse(const BYTE* data, std::size_t size) {
    Reader in(data, size);
    std::uint32_t version;
    // Any other version is refused just as damage is, so raising kFormatVersion means teaching
    // Parse the older form too.
    if (!in.Tag(kMagic) || !in.U32(version) || version != kFormatVersion) return std::nullopt;
    RegistryContent content;
    for (Keys& keys : content.m_roots) {
        std::uint32_t keyCount;
        if (!in.U32(keyCount)) return std::nullopt;
        for (std::uint32_t k = 0; k < keyCount; ++k) {
            std::string path;
            std::uint32_t valueCount;
            // A path not in normal form would sit where normalised lookups cannot find it, so it
            // makes the whole file invalid.
            if (!in.Text(path) || !in.U32(valueCount) || path != NormaliseKeyPath(path)) return std::nullopt;
            // Paths that differ only in case merge into one key here, and of repeated value names
            // the last one read wins.
            Values& values = keys[path];
            for (std::uint32_t v = 0; v < valueCount; ++v) {
                std::string name;
                RegistryValue value;
                if (!in.Text(name) || !in.U32(value.type) || !in.Bytes(value.data)) return std::nullopt;
                values[name] = std::move(value);
            }
        }
    }
    if (!in.Tag(kTrailer) || !in.AtEnd()) return std::nullopt;
    return content;
}

}  // namespace qm
