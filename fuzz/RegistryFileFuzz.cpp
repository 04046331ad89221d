// Parses arbitrary bytes as the registry's file. A file that parses is written out, parsed again and
// written again: the two writes agree (keys and values that differ only in ASCII case have become
// one on the first parse, so from there the file form is a fixed point) and the first write is no
// longer than the file.
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/registry/RegistryContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using qm::fuzz::Require;
    qm::fuzz::PrepareEngine();
    std::optional<qm::RegistryContent> content = qm::RegistryContent::Parse(data, size);
    if (!content) return 0;
    const std::vector<BYTE> first = content->Serialise();
    Require(first.size() <= size);
    std::optional<qm::RegistryContent> again = qm::RegistryContent::Parse(first.data(), first.size());
    Require(again.has_value());
    Require(again->Serialise() == first);
    return 0;
}
