/*
 * Rotates the source on a trigger at kCompute and keeps the result for the pulls. Events on the
 * source or the shift alone do nothing, so the output holds its last result until the next
 * trigger.
 */
#include "components/values/CInstFloatArrayShift.h"

#include <algorithm>

void CInstFloatArrayShift::Rotate(const std::vector<float>& source, std::int32_t shift, std::vector<float>& result) {
    result.clear();
    const auto n = static_cast<std::int64_t>(source.size());
    if (n == 0) return;
    // The second modulo brings negative shifts into 0 to n - 1: a shift of -1 with 4 elements
    // becomes 3. The 64-bit type keeps the sum from overflowing.
    const auto s = static_cast<std::size_t>(((std::int64_t{shift} % n) + n) % n);
    result.resize(source.size());
    // The last s elements come first: 1, 2, 3, 4 shifted by 1 gives 4, 1, 2, 3.
    std::rotate_copy(source.begin(), source.end() - static_cast<std::ptrdiff_t>(s), source.end(), result.begin());
}

void CInstFloatArrayShift::Compute(TriggerId id) {
    const std::vector<float>* source = PullArray(kSource, id);
    const std::int32_t shift = PullInt(kShift, id);
    if (source)
        Rotate(*source, shift, m_array);
    else
        m_array.clear();
}

void CInstFloatArrayShift::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kCompute) return;
    Compute(id);
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    m_computed = true;
    Send(0, refreshed);
}

std::vector<float>* CInstFloatArrayShift::OutputArray(TriggerId id, WORD) {
    if (!m_computed) {
        // The flag is set before computing, so a pull that returns here through a loop gets the
        // array as it is instead of recursing.
        m_computed = true;
        Compute(id);
    }
    return &m_array;
}
