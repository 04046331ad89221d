/*
 * Converts two arrays pair by pair, with the template flag choosing the direction at compile time.
 * The outputs shrink or grow to the shorter input and are both sent under one refreshed id, even
 * when they are empty.
 */
#include "components/values/CInstFloatArrayMagPhase.h"

#include <algorithm>
#include <cmath>

template <bool ToPolar>
void CInstFloatArrayPolar<ToPolar>::Compute(std::vector<float> first, std::vector<float> second, TriggerId id) {
    const std::size_t n = std::min(first.size(), second.size());
    m_outputs[0].resize(n);
    m_outputs[1].resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (ToPolar) {
            m_outputs[0][i] = std::hypot(first[i], second[i]);
            // atan2 takes the imaginary part first and covers the full circle from -pi to pi: 3
            // and 4 give magnitude 5 and phase about 0.927.
            m_outputs[1][i] = std::atan2(second[i], first[i]);
        } else {
            m_outputs[0][i] = std::cos(second[i]) * first[i];
            m_outputs[1][i] = std::sin(second[i]) * first[i];
        }
    }
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    Send(0, refreshed);
    Send(1, refreshed);
}

template class CInstFloatArrayPolar<true>;
template class CInstFloatArrayPolar<false>;
