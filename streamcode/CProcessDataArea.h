#pragma once
// The data block that compiled stream code addresses through its base register: a header of
// channel fields and the probe record, then the slots the stream passes lay out. Four-lane
// fields are read with aligned SSE loads, so the block is 16-byte aligned.
#include <cstddef>
#include <cstdint>
#include <memory>

// Header fields, four 32-bit lanes each.
constexpr std::int32_t kDataChannelGate = 0x1010;
constexpr std::int32_t kDataChannelTrigger = 0x1020;
constexpr std::int32_t kDataChannelGlobalId = 0x1060;
constexpr std::int32_t kDataIsPolyProcess = 0x1090;
// Where the stream passes start laying out variables and connector slots.
constexpr std::int32_t kDataFirstSlot = 12608;

class CProcessDataArea {
public:
    explicit CProcessDataArea(bool poly = false) : m_poly(poly ? 1 : 0) {}
    CProcessDataArea(const CProcessDataArea&) = delete;
    CProcessDataArea& operator=(const CProcessDataArea&) = delete;
    CProcessDataArea(CProcessDataArea&& other) noexcept;
    CProcessDataArea& operator=(CProcessDataArea&&) = delete;

    // Frees the old block; a zero-filled block of n bytes, false (and empty) for n < 1 or when
    // the memory cannot be had. A poly area large enough for the flag gets its lanes set.
    bool Allocate(std::int32_t n);
    void Free();
    // Exchanges the blocks and their sizes, not the poly flag: a freed block kept for reuse.
    void SwapBlock(CProcessDataArea& other) noexcept;

    std::uint8_t* GetBlock() const { return m_block.get(); }
    std::int32_t GetSize() const { return m_size; }
    bool IsPoly() const { return m_poly != 0; }
    void SetPoly(bool poly) { m_poly = poly ? 1 : 0; }
    // Whether a field of `bytes` at the offset lies inside the block.
    bool Holds(std::int32_t offset, std::int32_t bytes) const {
        return m_block && offset >= 0 && bytes >= 0 && offset <= m_size - bytes;
    }
    // The float in all four lanes of the slot; nothing when the slot is not inside the block.
    void WriteFourLanes(std::int32_t offset, float value);

private:
    struct AlignedDelete {
        void operator()(std::uint8_t* block) const;
    };

    std::unique_ptr<std::uint8_t[], AlignedDelete> m_block;
    std::int32_t m_size = 0;
    std::uint8_t m_poly;
};
