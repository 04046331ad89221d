/*
 * Converts the array at input 0 on every trigger and sends it under a new id instead of the one
 * received; without a source the output becomes empty and is still sent.
 */
#include "components/values/CInstFloatArrayDecibel.h"

#include <cmath>

void CInstFloatArrayDecibel::ToDecibels(const std::vector<float>& source, std::vector<float>& result) {
    result.resize(source.size());
    // An element of 10 gives 20, 1 gives 0 and 0.5 about -6.02.
    for (std::size_t i = 0; i < source.size(); ++i) result[i] = 20.0f * std::log10(source[i]);
}

void CInstFloatArrayDecibel::L2R_TriggerId(TriggerId, WORD) {
    const TriggerId id = NextTriggerId();
    if (const std::vector<float>* source = PullArray(0, id))
        ToDecibels(*source, m_array);
    else
        m_array.clear();
    Send(0, id);
}
