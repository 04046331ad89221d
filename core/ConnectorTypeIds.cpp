/*
 * Sorts connector type ids into families with sixteen 64-bit masks built at compile time, one bit
 * per id. ConnectorTypeHasTrait picks the mask by trait number and tests the id's bit, and
 * GetStreamValueKind builds on it. The display order and the sort predicate do not use the masks.
 */
#include "core/ConnectorTypeIds.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

// Id n becomes bit n, so ids must lie in 0 to 63: Set({1, 3}) gives 2 + 8 = 10.
constexpr std::uint64_t Set(std::initializer_list<int> ids) {
    std::uint64_t bits = 0;
    for (int id : ids) bits |= std::uint64_t{1} << id;
    return bits;
}

constexpr std::uint64_t kFloatStream = Set({5, 6, 28, 39});
constexpr std::uint64_t kDoubleStream = Set({45, 46, 47, 48});
constexpr std::uint64_t kBooleanStream = Set({25, 31, 44});
constexpr std::uint64_t kAnyMono = Set({6, 28, 31, 34, 47, 48});
constexpr std::uint64_t kAnyPoly = Set({5, 25, 46});
constexpr std::uint64_t kPlainValue = Set({1, 2, 3, 9, 15, 23, 24, 33});

// The position here is the ConnectorTypeTrait value, so the entries must keep that enum's order.
constexpr std::array<std::uint64_t, 16> kTraitSets = {
    Set({5, 6, 25, 28, 31, 34, 39, 44, 45, 46, 47, 48}),
    kFloatStream,
    kDoubleStream,
    kBooleanStream,
    kAnyMono,
    kAnyPoly,
    Set({39, 44, 45}),
    Set({5, 6, 28}),
    Set({46, 47, 48}),
    Set({25, 31}),
    kFloatStream | kBooleanStream,
    kDoubleStream,
    kAnyMono | kAnyPoly,
    Set({35, 36, 37, 38}),
    kPlainValue,
    kPlainValue,
};

}  // namespace

bool ConnectorTypeHasTrait(ConnectorTypeId id, int trait) {
    if (trait < 0 || trait >= static_cast<int>(kTraitSets.size())) return false;
    if (id < 0 || id >= kConnectorTypeCount) return false;
    return (kTraitSets[trait] >> id) & 1;
}

// Float is the fallback, so ids that are no stream or are out of range give it too.
StreamValueKind GetStreamValueKind(ConnectorTypeId type) {
    if (ConnectorTypeHasTrait(type, DoubleStream)) return StreamValueDouble;
    if (ConnectorTypeHasTrait(type, BooleanStream)) return StreamValueBoolean;
    return StreamValueFloat;
}

std::vector<ConnectorTypeId> GetConnectorTypeDisplayOrder() {
    return {20, 9, 15, 2, 3, 1, 23, 24, 33, 51, 35, 36, 39, 5, 6, 44, 25, 31, 45, 46,
            47, 28, 48, 4, 42, 27, 21, 7, 8, 12, 13, 43, 14, 17, 18, 16, 32, 29, 30};
}

bool ConnectorTypeIdLess(ConnectorTypeId a, ConnectorTypeId b) {
    const auto first = [](ConnectorTypeId id) { return id == 0 || id == 20; };
    // Two ids of the leading group compare false both ways, (0, 20) as well as (20, 0), which
    // keeps the ordering strict as sorting requires.
    if (first(a) || first(b)) return first(a) && !first(b);
    return a < b;
}
