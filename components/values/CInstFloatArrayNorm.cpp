/*
 * Scales an array by its peak on a trigger and keeps the result for pulls and for storing. After a
 * load the result is either the stored one or, for older records, computed in OnLoaded, once the
 * base class has done its own part there.
 */
#include "components/values/CInstFloatArrayNorm.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int16_t kOutputStoredFrom = 102;

}  // namespace

CInstFloatArrayNorm::CInstFloatArrayNorm(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstArrayOf<float>(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstFloatArrayNorm::Normalise(const std::vector<float>& source, std::vector<float>& result) {
    result.resize(source.size());
    if (source.empty()) return;
    const auto [low, high] = std::minmax_element(source.begin(), source.end());
    // The peak lies at one of the two ends: -4 and 2 give peak 4 and scale 0.25, so the results
    // run from -1 to 0.5 and keep their signs.
    const float peak = std::max(std::fabs(*high), std::fabs(*low));
    // Without this case the scale would be infinite and 0 times it NaN.
    if (peak == 0.0f) {
        std::fill(result.begin(), result.end(), 0.0f);
        return;
    }
    const float scale = 1.0f / peak;
    for (std::size_t i = 0; i < source.size(); ++i) result[i] = source[i] * scale;
}

void CInstFloatArrayNorm::Compute(TriggerId id) {
    if (const std::vector<float>* source = PullArray(0, id))
        Normalise(*source, m_array);
    else
        m_array.clear();
}

void CInstFloatArrayNorm::L2R_TriggerId(TriggerId id, WORD) {
    // The id remembered is the refreshed one, recorded before the send, so a trigger that comes
    // back round a loop with it stops here.
    if (static_cast<std::int32_t>(id) == m_lastId) return;
    Compute(id);
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    UpdateIfChanged(static_cast<std::int32_t>(refreshed), m_lastId);
    Send(0, refreshed);
}

void CInstFloatArrayNorm::OnLoaded() {
    CInstArrayOf<float>::OnLoaded();
    if (!m_computeAfterLoad) return;
    m_computeAfterLoad = false;
    // This only fills the array; nothing is sent.
    Compute(NextTriggerId());
}

void CInstFloatArrayNorm::LoadData(CArchive& ar, std::int16_t version) {
    m_computeAfterLoad = version < kOutputStoredFrom;
    if (!m_computeAfterLoad) ReadStoredArray(ar, m_array);
}

void CInstFloatArrayNorm::SaveData(CArchive& ar) { WriteStoredArray(ar, m_array); }
