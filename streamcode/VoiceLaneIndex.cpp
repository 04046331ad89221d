/*
 * Finds where a voice id sounds by open addressing with linear probing in a power-of-two table.
 * Add grows the table when needed and fills the first slot not in use, Remove leaves a marker so
 * that later probes go on past it, and Find walks to the first empty slot. The sum of m_used and
 * m_removed decides when Grow runs.
 */
#include "streamcode/VoiceLaneIndex.h"

#include "streamcode/CPolySoundProcess.h"

namespace {
constexpr std::size_t kFirstCapacity = 64;

// Play order: the process acquired first, then the lower lane.
bool PlaysBefore(const CPolySoundProcess* a, int laneA, const CPolySoundProcess* b, int laneB) {
    if (a->GetSequence() != b->GetSequence()) return a->GetSequence() < b->GetSequence();
    return laneA < laneB;
}
}  // namespace

// The table must not be empty. Its size is a power of two, so the mask keeps the result in range:
// with 64 slots, id 1 starts at 49 and id 2 at 34.
std::size_t VoiceLaneIndex::Home(std::int32_t id) const {
    const auto mixed = static_cast<std::uint32_t>(id) * 2654435761u;
    return static_cast<std::size_t>(mixed) & (m_entries.size() - 1);
}

// Only used entries count towards the new size: with 64 slots, 10 used and 22 removed, the table
// stays at 64 and just sheds its markers.
void VoiceLaneIndex::Grow() {
    // Kept at most half full, tombstones included, so every probe ends at an empty slot.
    std::size_t capacity = m_entries.empty() ? kFirstCapacity : m_entries.size();
    while ((m_used + 1) * 2 > capacity) capacity *= 2;
    std::vector<Entry> old;
    old.swap(m_entries);
    m_entries.assign(capacity, Entry{});
    m_used = 0;
    m_removed = 0;
    for (const Entry& entry : old)
        if (entry.slot == Slot::Used) Add(entry.id, entry.process, entry.lane);
}

void VoiceLaneIndex::Add(std::int32_t id, CPolySoundProcess* process, int lane) {
    if ((m_used + m_removed + 1) * 2 > m_entries.size()) Grow();
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t i = Home(id);; i = (i + 1) & mask) {
        Entry& entry = m_entries[i];
        if (entry.slot == Slot::Used) continue;
        if (entry.slot == Slot::Removed) --m_removed;
        entry = Entry{id, static_cast<std::int8_t>(lane), Slot::Used, process};
        ++m_used;
        return;
    }
}

void VoiceLaneIndex::Remove(std::int32_t id, const CPolySoundProcess* process, int lane) {
    if (m_entries.empty()) return;
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t i = Home(id); m_entries[i].slot != Slot::Empty; i = (i + 1) & mask) {
        Entry& entry = m_entries[i];
        if (entry.slot == Slot::Used && entry.id == id && entry.process == process && entry.lane == lane) {
            entry.slot = Slot::Removed;
            entry.process = nullptr;
            --m_used;
            ++m_removed;
            return;
        }
    }
}

CPolySoundProcess* VoiceLaneIndex::Find(std::int32_t id, int& lane) const {
    CPolySoundProcess* found = nullptr;
    lane = -1;
    if (m_entries.empty()) return nullptr;
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t i = Home(id); m_entries[i].slot != Slot::Empty; i = (i + 1) & mask) {
        const Entry& entry = m_entries[i];
        if (entry.slot != Slot::Used || entry.id != id) continue;
        // One id may have several entries, so the search does not stop at the first match.
        if (!found || PlaysBefore(entry.process, entry.lane, found, lane)) {
            found = entry.process;
            lane = entry.lane;
        }
    }
    return found;
}

void VoiceLaneIndex::Clear() {
    m_entries.assign(m_entries.size(), Entry{});
    m_used = 0;
    m_removed = 0;
}
