/*
 * Stores the points as one flat run of x, y pairs, with every index checked before it is used.
 */
#include "core/CLinkPoints.h"

void CLinkPoints::Add(std::int16_t x, std::int16_t y) {
    if (GetCount() >= kMaxPoints) return;
    m_values.push_back(x);
    m_values.push_back(y);
}

void CLinkPoints::Insert(int i, std::int16_t x, std::int16_t y) {
    if (i < 0) i = 0;
    if (i >= GetCount() || GetCount() >= kMaxPoints) return;
    const auto at = m_values.begin() + 2 * i;
    // y goes in first and x then goes in front of it, at the iterator the first insertion returns,
    // as that insertion may have moved the storage. Inserting (5, 6) at point 1 puts 5 at value 2
    // and 6 at value 3.
    m_values.insert(m_values.insert(at, y), x);
}

void CLinkPoints::Remove(int i) {
    if (!InRange(i)) return;
    const auto at = m_values.begin() + 2 * i;
    m_values.erase(at, at + 2);
}

void CLinkPoints::Set(int i, std::int16_t x, std::int16_t y) {
    if (!InRange(i)) return;
    m_values[2 * i] = x;
    m_values[2 * i + 1] = y;
}

std::int16_t CLinkPoints::GetX(int i) const { return InRange(i) ? m_values[2 * i] : 0; }
std::int16_t CLinkPoints::GetY(int i) const { return InRange(i) ? m_values[2 * i + 1] : 0; }

void CLinkPoints::Offset(std::int16_t dx, std::int16_t dy) {
    for (std::size_t k = 0; k + 1 < m_values.size(); k += 2) {
        m_values[k] = static_cast<std::int16_t>(m_values[k] + dx);
        m_values[k + 1] = static_cast<std::int16_t>(m_values[k + 1] + dy);
    }
}
