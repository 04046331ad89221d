#pragma once
// The keys and typed values of the registry as one tree in memory, and the file form of that tree.
// Names are the system's own narrow text. Key and value names compare without regard to ASCII case
// and keep the case they were first written with, as the system's registry does.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Types.h"

namespace qm {

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class RegistryContent {
public:
    // The four predefined roots, numbered 0 to 3 in handle order.
    static constexpr int kRootCount = 4;

    // Key paths are separated by '\'; empty components are dropped, so "\a\\b\" is "a\b". The empty
    // path names the root, which always exists.
    static std::string NormaliseKeyPath(std::string_view path);
    // Joins a key path and a relative sub key path.
    static std::string JoinKeyPath(const std::string& parent, std::string_view child);

    bool KeyExists(int root, const std::string& path) const;
    // Creates the key and every missing parent; true when anything was created.
    bool CreateKey(int root, const std::string& path);
    const RegistryValue* FindValue(int root, const std::string& path, const std::string& name) const;
    // Creates the key when it is missing.
    void SetValue(int root, const std::string& path, const std::string& name, RegistryValue value);
    // False when there was no such value.
    bool DeleteValue(int root, const std::string& path, const std::string& name);

    std::vector<BYTE> Serialise() const;
    // nullopt unless the bytes are one whole, well-formed registry file.
    static std::optional<RegistryContent> Parse(const BYTE* data, std::size_t size);

private:
    using Values = std::map<std::string, RegistryValue, RegistryNameLess>;
    using Keys = std::map<std::string, Values, RegistryNameLess>;

    std::array<Keys, kRootCount> m_roots;
};

}  // namespace qm
