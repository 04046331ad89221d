/*
 * Tells holders when their record is destroyed, and allocates and frees the zeroed, 16-byte
 * aligned sample buffers.
 */
#include "asm/MemData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MemData::~MemData() {
    // A holder listed twice is told once: telling it drops everything it keeps of this record.
    std::vector<IMemDataHolder*> list = std::move(holders);
    // With the member empty, a RemoveHolder call from a callback cannot disturb the loop below.
    holders.clear();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (std::find(list.begin(), it, *it) == it) (*it)->OnMemDataDeleted(this);
}

void MemData::AddHolder(IMemDataHolder* holder) { holders.push_back(holder); }

void MemData::RemoveHolder(IMemDataHolder* holder) { std::erase(holders, holder); }

float* AllocateSampleBuffer(std::size_t floatCount) {
    if (floatCount == 0 || floatCount > (SIZE_MAX - 15) / sizeof(float)) return nullptr;
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 5 floats are 20 bytes
    // and take 32.
    const std::size_t bytes = (floatCount * sizeof(float) + 15) & ~std::size_t{15};
    void* memory = std::aligned_alloc(16, bytes);
    if (!memory) return nullptr;
    std::memset(memory, 0, bytes);
    return static_cast<float*>(memory);
}

void FreeSampleBuffer(float* buffer) { std::free(buffer); }

void ClearWaveArray(MemArray& entries, std::vector<float*>& buffers) {
    // Entries go first, so holders are told while the buffers still exist.
    for (MemData* entry : entries) delete entry;
    entries.clear();
    for (float*& buffer : buffers) {
        FreeSampleBuffer(buffer);
        buffer = nullptr;
    }
    buffers.clear();
}
