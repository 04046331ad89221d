/*
 * Keeps a set of rectangle edges as a bit mask, which callers test with Any and change with Set or
 * SetBits.
 */
#pragma once
// Four edge bits of a rectangle; only the low four carry meaning.
#include <cstdint>

class RectEdgeBool {
public:
    enum Edge : std::uint8_t { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    explicit RectEdgeBool(std::uint8_t bits = 0) : m_bits(bits) {}
    virtual ~RectEdgeBool() = default;
    RectEdgeBool(const RectEdgeBool&) = default;
    RectEdgeBool& operator=(const RectEdgeBool&) = default;

    std::uint8_t Bits() const { return m_bits; }
    void SetBits(std::uint8_t bits) { m_bits = bits; }
    bool Any(std::uint8_t bits) const { return (m_bits & bits) != 0; }
    // Edges outside `bits` keep their state: from 5 (Left and Right), Set(Right, false) leaves 1.
    void Set(std::uint8_t bits, bool on) { m_bits = on ? (m_bits | bits) : (m_bits & ~bits); }

private:
    std::uint8_t m_bits;
};
