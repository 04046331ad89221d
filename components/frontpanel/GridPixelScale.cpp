/*
 * Multiplies what input 0 delivers by the fixed factor given at construction. Triggers travel left
 * to right through the shared base class, while numbers and areas are pulled right to left on
 * request, so nothing is computed until a component downstream asks. The derived classes differ
 * only in the kind of value they pull.
 */
#include "components/frontpanel/GridPixelScale.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

// An id equal to the last one sent stops here, so a trigger that arrives over several paths goes
// out once. Only the latest id is remembered: after ids 5 and 6, a second 5 would pass again.
void CInstScaleConversion::L2R_TriggerId(TriggerId id, WORD) {
    if (id == m_sentId) return;
    // Stored before sending, so that if the trigger loops back here with the same id during Send,
    // it ends instead of recursing.
    m_sentId = id;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

// An unconnected input counts as 0. With a factor of 8, an input of 2.5 gives 20.
float CInstFloatScale::R2L_GetFloat(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    return (input ? input->R2L_GetFloat(id) : 0.0f) * m_factor;
}

// The result lives in m_area and is overwritten by the next pull, so a caller that needs it longer
// has to copy it.
const Gdiplus::RectF* CInstAreaScale::R2L_GetArea(TriggerId id, WORD) {
    // Cleared first, so a missing input or a null area yields zeros and not the result of an
    // earlier pull.
    m_area = Gdiplus::RectF();
    CConnectorIn* input = InputAt(0);
    // Position and size are scaled alike: with a factor of 8, the area (1, 2, 3, 4) becomes (8,
    // 16, 24, 32). The source rectangle is left unchanged.
    if (const Gdiplus::RectF* area = input ? input->R2L_GetArea(id) : nullptr)
        m_area = Gdiplus::RectF(area->X * m_factor, area->Y * m_factor, area->Width * m_factor, area->Height * m_factor);
    return &m_area;
}
