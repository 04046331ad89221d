/*
 * Cuts one allocation into equal slots and keeps a stack of the free slot indices. Take pops an
 * index and turns it into an address, Give does the reverse, so the block returned last goes out
 * first. The mutex guards the stack alone; the storage bounds never change after construction.
 */
#include "core/FixedBlockPool.h"

#include <cstdint>

namespace {

constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Rounds up to a multiple of the alignment: with 16, a size of 24 becomes 39 / 16 * 16 = 32.
std::size_t AlignedSize(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

FixedBlockPool::FixedBlockPool(std::size_t blockSize, std::size_t blockCount)
    : m_blockSize(AlignedSize(blockSize ? blockSize : 1)),
      m_blockCount(blockCount),
      m_storage(new std::byte[m_blockSize * blockCount]) {
    // Room for every index, so Give does not allocate while each block is given back once.
    m_free.reserve(blockCount);
    // Handed out from the front, so a pool that is barely used touches only its first pages.
    for (std::size_t i = blockCount; i-- > 0;) m_free.push_back(static_cast<std::uint32_t>(i));
}

void* FixedBlockPool::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.empty()) return nullptr;
    const std::uint32_t index = m_free.back();
    m_free.pop_back();
    return m_storage.get() + static_cast<std::size_t>(index) * m_blockSize;
}

bool FixedBlockPool::Give(void* block) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_storage.get());
    if (address < begin || address >= begin + m_blockSize * m_blockCount) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(static_cast<std::uint32_t>((address - begin) / m_blockSize));
    return true;
}

std::size_t FixedBlockPool::GetFreeCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_free.size();
}
