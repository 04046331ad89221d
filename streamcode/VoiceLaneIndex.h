#pragma once
// Where each sounding voice of a poly section plays: voice id to process and lane, so that voice
// events find their lane without walking the processes. Two allocators may hand out the same id;
// the lookup then answers what a walk in play order would: the earliest process, lowest lane.
// An open-addressing table in one vector, so that a voice start allocates nothing once it has
// grown to the section's size.
#include <cstdint>
#include <vector>

class CPolySoundProcess;

class VoiceLaneIndex {
public:
    void Add(std::int32_t id, CPolySoundProcess* process, int lane);
    void Remove(std::int32_t id, const CPolySoundProcess* process, int lane);
    // Null when the id plays nowhere.
    CPolySoundProcess* Find(std::int32_t id, int& lane) const;
    void Clear();
    std::size_t GetCount() const { return m_used; }

private:
    enum class Slot : std::uint8_t { Empty, Used, Removed };
    struct Entry {
        std::int32_t id = 0;
        std::int8_t lane = 0;
        Slot slot = Slot::Empty;
        CPolySoundProcess* process = nullptr;
    };

    std::size_t Home(std::int32_t id) const;
    void Grow();

    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
    std::size_t m_removed = 0;
};
