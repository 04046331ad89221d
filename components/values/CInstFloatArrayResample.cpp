#include "components/values/CInstFloatArrayResample.h"

#include <algorithm>

namespace {

std::int32_t PulledSize(std::int32_t size) { return std::max(size, 0); }
std::int32_t PulledMethod(std::int32_t method) { return std::clamp(method, 0, 2); }

float CatmullRom(float a, float b, float c, float e, float f) {
    return ((((2.0f * c + a - (5.0f * b + e) * 0.5f) + ((b - c) * 3.0f - a + e) * 0.5f * f) * f + (c - a) * 0.5f) *
            f) +
           b;
}

}  // namespace

void CInstFloatArrayResample::Resample(const std::vector<float>& source, std::size_t size, int method, bool periodic,
                                       std::vector<float>& result) {
    result.assign(size, 0.0f);
    const std::size_t m = source.size();
    if (m == 0 || size == 0) return;
    result[0] = source[0];
    if (size == 1) return;
    const std::size_t d = periodic ? 0 : 1;
    const float step = static_cast<float>(m - d) / static_cast<float>(size - d);
    const std::size_t last = m - 1;
    // Drift of the summed position could carry an index past the end: every index is wrapped or
    // clamped into the source.
    const auto at = [&](std::size_t k) { return periodic ? k % m : std::min(k, last); };
    float p = 0.0f;
    for (std::size_t i = 0; i < size; ++i, p += step) {
        const auto k = static_cast<std::size_t>(p);
        const float f = p - static_cast<float>(k);
        switch (method) {
            case 0:
                result[i] = source[static_cast<std::size_t>(p + 0.5f) % m];
                break;
            case 1: {
                const float w = source[k % m];
                result[i] = (source[(k + 1) % m] - w) * f + w;
                break;
            }
            default: {
                const std::size_t kk = at(k);
                const float a = periodic ? source[kk == 0 ? last : kk - 1] : source[kk == 0 ? 0 : kk - 1];
                result[i] = CatmullRom(a, source[kk], source[at(kk + 1)], source[at(kk + 2)], f);
                break;
            }
        }
    }
}

void CInstFloatArrayResample::Recompute(TriggerId id) {
    const std::vector<float>* source = PullArray(kSource, id);
    m_size = PulledSize(PullInt(kSize, id));
    m_method = PulledMethod(PullInt(kMethod, id));
    m_periodic = PullBoolean(kPeriodic, id);
    m_array.clear();
    if (!source || m_size == 0) return;
    Resample(*source, static_cast<std::size_t>(m_size), m_method, m_periodic, m_array);
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    Send(0, refreshed);
}

void CInstFloatArrayResample::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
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
