/*
 * Stretches or squeezes an array to a chosen number of elements. An event on a setting is first
 * compared with the value in use, and only a real change goes on to Recompute, which pulls every
 * input again, stores the settings and sends the result. Resample does the arithmetic and picks
 * one loop for each method and end rule. Recompute also runs after a load, so the settings in use
 * then come from the inputs.
 */
#include "components/values/CInstFloatArrayResample.h"

#include <algorithm>

namespace {

// Both limits are applied in the change test as well as in Recompute, so a size going from 0 to -3
// or a method from 2 to 7 does not count as a change.
std::int32_t PulledSize(std::int32_t size) { return std::max(size, 0); }
std::int32_t PulledMethod(std::int32_t method) { return std::clamp(method, 0, 2); }

// The curve between b and c at fraction f, with a before b and e after c. It gives b at f = 0 and
// c at f = 1, and its slope at b is (c - a) / 2, so neighbouring pieces join smoothly.
float CatmullRom(float a, float b, float c, float e, float f) {
    return ((((2.0f * c + a - (5.0f * b + e) * 0.5f) + ((b - c) * 3.0f - a + e) * 0.5f * f) * f + (c - a) * 0.5f) *
            f) +
           b;
}

}  // namespace

namespace {

// k mod m without a division for the indices that are already inside.
std::size_t Wrap(std::size_t k, std::size_t m) { return k < m ? k : k % m; }

// One loop per method and end rule, so the element loop carries no switch.
template <int kMethod, bool kPeriodic>
void ResampleWith(const std::vector<float>& source, float step, std::vector<float>& result) {
    const std::size_t m = source.size();
    const std::size_t last = m - 1;
    // Drift of the summed position could carry an index past the end: every index is wrapped or
    // clamped into the source.
    const auto at = [m, last](std::size_t k) { return kPeriodic ? Wrap(k, m) : std::min(k, last); };
    const float* s = source.data();
    float p = 0.0f;
    for (std::size_t i = 0; i < result.size(); ++i, p += step) {
        const auto k = static_cast<std::size_t>(p);
        // The position splits into a whole index and a fraction: 2.25 is element 2 and a quarter
        // of the way to element 3.
        const float f = p - static_cast<float>(k);
        if constexpr (kMethod == 0) {
            // Adding a half before the cut rounds to the nearest index. With 4 periodic elements,
            // position 3.5 becomes 4 and wraps to element 0.
            result[i] = s[Wrap(static_cast<std::size_t>(p + 0.5f), m)];
        } else if constexpr (kMethod == 1) {
            const float w = s[Wrap(k, m)];
            // When periodic, wrapping k + 1 blends the end into the start: with 4 elements,
            // position 3.5 lies halfway between elements 3 and 0.
            result[i] = (s[Wrap(k + 1, m)] - w) * f + w;
        } else {
            const std::size_t b = at(k);
            // The first element has no neighbour before it, so the last one stands in when
            // periodic and the first itself otherwise.
            const float a = kPeriodic ? s[b == 0 ? last : b - 1] : s[b == 0 ? 0 : b - 1];
            result[i] = CatmullRom(a, s[b], s[at(b + 1)], s[at(b + 2)], f);
        }
    }
}

template <int kMethod>
void ResampleWith(const std::vector<float>& source, float step, bool periodic, std::vector<float>& result) {
    if (periodic)
        ResampleWith<kMethod, true>(source, step, result);
    else
        ResampleWith<kMethod, false>(source, step, result);
}

}  // namespace

void CInstFloatArrayResample::Resample(const std::vector<float>& source, std::size_t size, int method, bool periodic,
                                       std::vector<float>& result) {
    // This overwrites the result before the source is read, so the two must not be the same
    // vector.
    result.assign(size, 0.0f);
    const std::size_t m = source.size();
    if (m == 0 || size == 0) return;
    result[0] = source[0];
    // Returning here also keeps size - d from being 0 in the division below.
    if (size == 1) return;
    const std::size_t d = periodic ? 0 : 1;
    // Without wrapping, the last output falls on the last source element: 5 to 9 elements gives 4
    // / 8 = 0.5. When periodic, the step covers the whole cycle, so the first element is not
    // repeated at the end: 4 to 8 gives 0.5 and a last position of 3.5.
    const float step = static_cast<float>(m - d) / static_cast<float>(size - d);
    switch (method) {
        case 0: ResampleWith<0>(source, step, periodic, result); break;
        case 1: ResampleWith<1>(source, step, periodic, result); break;
        default: ResampleWith<2>(source, step, periodic, result); break;
    }
}

void CInstFloatArrayResample::Recompute(TriggerId id) {
    const std::vector<float>* source = PullArray(kSource, id);
    const std::int32_t asked = PullInt(kSize, id);
    // A refused size leaves the settings and the array as they were.
    if (!m_countLimit.Allows(asked, "Float array resample", "size")) return;
    m_size = PulledSize(asked);
    m_method = PulledMethod(PullInt(kMethod, id));
    m_periodic = PullBoolean(kPeriodic, id);
    m_array.clear();
    // With no source or a size of 0 the array stays empty and nothing is sent, though the new
    // settings are kept.
    if (!source || m_size == 0) return;
    Resample(*source, static_cast<std::size_t>(m_size), m_method, m_periodic, m_array);
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    Send(0, refreshed);
}

void CInstFloatArrayResample::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        // The source has no earlier copy to compare with, so each of its events recomputes.
        case kSource:
            break;
        case kSize:
            if (PulledSize(PullInt(kSize, id)) == m_size) return;
            break;
        case kMethod:
            if (PulledMethod(PullInt(kMethod, id)) == m_method) return;
            break;
        case kPeriodic:
            if (PullBoolean(kPeriodic, id) == m_periodic) return;
            break;
        default:
            return;
    }
    Recompute(id);
}

void CInstFloatArrayResample::OnLoaded() {
    CInstArrayOf<float>::OnLoaded();
    Recompute(NextTriggerId());
}
