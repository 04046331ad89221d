/*
 * Repeats the draw call for a series of values, sharing the current one through m_current. The
 * bounds are pulled once, before the first pass.
 */
#include "components/frontpanel/CInstDrawLoop.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorOut.h"

void CInstDrawLoop::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                             const Gdiplus::RectF* clip) {
    const auto start = PullFloat(InputAt(1), NextTriggerId());
    const auto increment = PullFloat(InputAt(2), NextTriggerId());
    const auto end = PullFloat(InputAt(3), NextTriggerId());
    if (!start || !increment || !end || *increment == 0.0f) return;
    float value = *start;
    // From 0 to 1 by 0.25 draws at 0, 0.25, 0.5 and 0.75. The cap ends a loop whose negative
    // increment leads away from the end.
    for (int pass = 0; pass < kMaxPasses && value < *end; ++pass) {
        // Set before the send, so a receiver that pulls output 1 gets this pass's value.
        m_current = value;
        if (CConnectorOut* output = OutputAt(1)) output->Send(NextTriggerId());
        CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
        value += *increment;
    }
}

float CInstDrawLoop::R2L_GetFloat(TriggerId, WORD index) { return index == 1 ? m_current : 0.0f; }
