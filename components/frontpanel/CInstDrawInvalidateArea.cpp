/*
 * Turns a trigger into a request to repaint one area, sent upstream through input 0. m_area and
 * m_accumulate carry the place seen at the trigger over to a later Redraw, which clears the flag.
 */
#include "components/frontpanel/CInstDrawInvalidateArea.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CSynthRuntime.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

void CInstDrawInvalidateArea::L2R_TriggerId(TriggerId id, WORD index) {
    if (TookImmediateValue(index) || index != 2) return;
    if (IsImmediate()) {
        Redraw();
        return;
    }
    // A later trigger must not overwrite the area kept from the first one.
    if (IsRedrawPending()) return;
    if (ExternalEventInProgress) {
        if (const auto area = PullArea(InputAt(1), id)) {
            m_area = *area;
            m_accumulate = true;
        }
    }
    RequestRedraw();
}

void CInstDrawInvalidateArea::Redraw() {
    IComponentEngine* synth = GetEngine();
    CConnectorIn* input = InputAt(0);
    if (!synth || !input) return;
    CSingleLock redraw(&synth->GetRuntime().m_redrawMutex, true);
    const TriggerId id = NextTriggerId();
    // Without an area now, the last known one is asked for again.
    if (const auto area = PullArea(InputAt(1), id)) m_area = m_accumulate ? UnionRectF(m_area, *area) : *area;
    m_accumulate = false;
    // Upstream gets a pointer to a copy, so it cannot alter m_area.
    Gdiplus::RectF asked = m_area;
    input->R2L_RedrawArea(id, &asked);
}
