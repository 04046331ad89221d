/*
 * Joins two pulled float arrays into one point array that points into this object's own copies,
 * which the next pull overwrites.
 */
#include "components/frontpanel/CInstGraphToPA.h"

#include <algorithm>

#include "core/CConnectorIn.h"

void CInstGraphToPA::L2R_TriggerId(TriggerId, WORD) {}

PointArrayValue* CInstGraphToPA::R2L_GetPointArray(TriggerId id, WORD) {
    CConnectorIn* xInput = InputAt(0);
    CConnectorIn* yInput = InputAt(1);
    const std::vector<float>* x = xInput ? xInput->R2L_GetFloatArray(id) : nullptr;
    const std::vector<float>* y = yInput ? yInput->R2L_GetFloatArray(id) : nullptr;
    if (!x || !y) {
        // Clears count and pointers, so no earlier points remain in the member when a source gives
        // no array.
        m_points = PointArrayValue();
        return nullptr;
    }
    // Copied, since the sources' arrays may change before the puller is done with the points.
    m_x.assign(x->begin(), x->end());
    m_y.assign(y->begin(), y->end());
    // Five x values and three y values make three points; the surplus is ignored.
    m_points.count = static_cast<std::int32_t>(std::min(m_x.size(), m_y.size()));
    // Set anew on each pull, since assign may move a vector's storage.
    m_points.x = m_x.data();
    m_points.y = m_y.data();
    return &m_points;
}
