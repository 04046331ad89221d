/*
 * Maps names to variables in one slot array, where Find and Insert share the same probe sequence.
 * Hashes are stored with the entries, so growing need not read the names again.
 */
#include "asm/VariableNameIndex.h"

#include <functional>

namespace {

constexpr std::size_t kInitialSlots = 64;

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

// The array size must be a nonzero power of two for the mask to work. The loop ends because Insert
// leaves at least half the slots empty.
std::size_t VariableNameIndex::Probe(std::string_view name, std::size_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.variable || (slot.hash == hash && slot.name == name)) return at;
    }
}

CVar* VariableNameIndex::Find(std::string_view name) const {
    // Also keeps Probe away from an array that has no slots yet.
    if (m_count == 0) return nullptr;
    return m_slots[Probe(name, HashOf(name))].variable;
}

void VariableNameIndex::Insert(std::string_view name, CVar* variable) {
    if (!variable) return;
    // With 64 slots the 32nd name still fits; the 33rd gives 66 > 64 and doubles the array to 128.
    if (2 * (m_count + 1) > m_slots.size()) Grow();
    const std::size_t hash = HashOf(name);
    Slot& slot = m_slots[Probe(name, hash)];
    if (slot.variable) return;
    slot = {hash, name, variable};
    ++m_count;
}

void VariableNameIndex::Clear() {
    m_slots = {};
    m_count = 0;
}

void VariableNameIndex::Grow() {
    std::vector<Slot> old(m_slots.empty() ? kInitialSlots : 2 * m_slots.size());
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& entry : old) {
        if (!entry.variable) continue;
        std::size_t at = entry.hash & mask;
        while (m_slots[at].variable) at = (at + 1) & mask;
        m_slots[at] = entry;
    }
}
