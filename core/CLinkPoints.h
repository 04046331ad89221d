#pragma once
// The bend points of a wire, in grid units.
#include <cstdint>
#include <vector>

class CLinkPoints {
public:
    // The value count is an int16 in the record, so a wire holds at most 16383 points.
    static constexpr int kMaxPoints = 16383;

    CLinkPoints() = default;

    // Both ignored once the wire holds the most points it can.
    void Add(std::int16_t x, std::int16_t y);
    // Before point i; a negative i counts as 0; refused unless i is below the number of points.
    void Insert(int i, std::int16_t x, std::int16_t y);
    // Both ignored when i is out of range.
    void Remove(int i);
    void Set(int i, std::int16_t x, std::int16_t y);
    // 0 when i is out of range.
    std::int16_t GetX(int i) const;
    std::int16_t GetY(int i) const;
    int GetCount() const { return static_cast<int>(m_values.size() / 2); }
    // Added to every point, wrapping at 16 bits.
    void Offset(std::int16_t dx, std::int16_t dy);
    void Clear() { m_values.clear(); }

private:
    bool InRange(int i) const { return i >= 0 && i < GetCount(); }

    // x0, y0, x1, y1, ...
    std::vector<std::int16_t> m_values;
};
