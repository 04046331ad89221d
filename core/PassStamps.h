#pragma once
// The guard of the passes that flood a schematic (compile stages, offsets, end-point searches):
// a component or connector acts on a pass once, however many links lead it there again.
#include <concepts>
#include <cstdint>

using TriggerId = std::uint32_t;

// True the first time the pass arrives; the stamp then remembers it. Stamps kept as int32 compare
// the pass's bits.
template <std::integral Stamp>
    requires(sizeof(Stamp) == sizeof(TriggerId))
bool FirstVisit(Stamp& stored, TriggerId passId) {
    if (stored == static_cast<Stamp>(passId)) return false;
    stored = static_cast<Stamp>(passId);
    return true;
}
