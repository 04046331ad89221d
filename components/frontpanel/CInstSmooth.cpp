/*
 * Wraps the base class's hand-on of a draw call in a quality scope, which has to live until that
 * call returns so that the components behind draw with its settings.
 */
#include "components/frontpanel/CInstSmooth.h"

#include "core/CConnectorIn.h"
#include "core/CRenderQualityScope.h"

void CInstSmooth::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                           const Gdiplus::RectF* clip) {
    CConnectorIn* smoothInput = InputAt(1);
    const bool smooth = smoothInput && smoothInput->R2L_GetBoolean(id);
    CConnectorIn* clearTypeInput = InputAt(2);
    // IsInputLinked is true only for a connector that exists, so this pull needs no null check.
    const bool clearType = IsInputLinked(2) ? clearTypeInput->R2L_GetBoolean(id) : !smooth;
    const CRenderQualityScope quality = smooth ? CRenderQualityScope::BeginSmooth(graphics, clearType)
                                               : CRenderQualityScope::BeginCrisp(graphics, clearType);
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}
