/*
 * Owns the aligned memory block that generated code addresses and keeps its byte count beside it.
 * Allocate replaces the block, Free empties it, and SwapBlock and the move constructor hand it
 * from one area to another, so pointer and size always change together. WriteFourLanes tests its
 * slot against that size through Holds.
 */
#include "streamcode/CProcessDataArea.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/ProcessGlobals.h"

namespace {
constexpr std::align_val_t kBlockAlignment{16};
}  // namespace

void CProcessDataArea::AlignedDelete::operator()(std::uint8_t* block) const {
    ::operator delete[](block, kBlockAlignment);
}

CProcessDataArea::CProcessDataArea(CProcessDataArea&& other) noexcept
    : m_block(std::move(other.m_block)), m_size(std::exchange(other.m_size, 0)), m_poly(other.m_poly) {}

void CProcessDataArea::SwapBlock(CProcessDataArea& other) noexcept {
    std::swap(m_block, other.m_block);
    std::swap(m_size, other.m_size);
}

bool CProcessDataArea::Allocate(std::int32_t n) {
    Free();
    if (n < 1) return false;
    auto* block = static_cast<std::uint8_t*>(::operator new[](static_cast<std::size_t>(n), kBlockAlignment,
                                                              std::nothrow));
    if (!block) return false;
    std::memset(block, 0, static_cast<std::size_t>(n));
    m_block.reset(block);
    m_size = n;
    // The flag takes bytes 0x1090 to 0x109F, so a poly block needs at least 0x10A0 bytes; a
    // smaller one stays all zero.
    if (m_poly && Holds(kDataIsPolyProcess, 16)) std::memset(block + kDataIsPolyProcess, 0xFF, 16);
    return true;
}

void CProcessDataArea::Free() {
    m_block.reset();
    m_size = 0;
}

void CProcessDataArea::WriteFourLanes(std::int32_t offset, float value) {
    // Generated code reads the area on the audio thread.
    AssertHeld(AudioMutex);
    if (!Holds(offset, 16)) return;
    for (int lane = 0; lane < 4; ++lane)
        std::memcpy(m_block.get() + offset + 4 * lane, &value, sizeof value);
}
