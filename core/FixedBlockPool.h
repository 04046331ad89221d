#pragma once
// A fixed number of equal blocks taken from the system once and handed out and back by any thread
// under a short lock, so a path that makes and frees objects of one size takes no memory from the
// system while the pool has room. Blocks are aligned as operator new aligns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FixedBlockPool {
public:
    FixedBlockPool(std::size_t blockSize, std::size_t blockCount);
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block of GetBlockSize() bytes; null when every block is out.
    void* Take();
    // False, and nothing done, for memory that is not one of the pool's blocks.
    bool Give(void* block);

    std::size_t GetBlockSize() const { return m_blockSize; }
    std::size_t GetFreeCount();

private:
    std::size_t m_blockSize;
    std::size_t m_blockCount;
    std::unique_ptr<std::byte[]> m_storage;
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_free;  // indices of the blocks not handed out
};
