/*
 * Owns a bitmap that the View chain at output 1 draws into. Input 3 replaces the bitmap and input
 * 4 keeps it; both then go through Render and afterwards tell outputs 0 and 2, whose receivers can
 * pull the finished picture.
 */
#include "components/frontpanel/CInstBitmapCreate.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CRenderQualityScope.h"
#include "platform/gdiplus/Gdiplus.h"

CInstBitmapCreate::~CInstBitmapCreate() = default;

float CInstBitmapCreate::PullScale() {
    CConnectorIn* input = InputAt(2);
    return input ? input->R2L_GetFloat(NextTriggerId()) : 0.0f;
}

void CInstBitmapCreate::Render(float scale) {
    CConnectorOut* view = OutputAt(1);
    if (!m_bitmap || !view) return;
    // The Graphics ends with this method, so drawing is over before the outputs are sent.
    Gdiplus::Graphics graphics(m_bitmap.get());
    auto smooth = CRenderQualityScope::BeginSmooth(&graphics, false);
    view->L2R_Draw(NextTriggerId(), &graphics, scale, 0.0f, 0.0f, nullptr);
}

void CInstBitmapCreate::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 3) {
        CConnectorIn* widthInput = InputAt(0);
        CConnectorIn* heightInput = InputAt(1);
        const std::int32_t width = widthInput ? widthInput->R2L_GetInt(NextTriggerId()) : 0;
        const std::int32_t height = heightInput ? heightInput->R2L_GetInt(NextTriggerId()) : 0;
        const float scale = PullScale();
        // This frees the former bitmap, so a pointer R2L_GetBitmap gave out earlier is no longer
        // valid.
        m_bitmap = MakeBitmap(width, height);
        Render(scale);
    } else if (index == 4) {
        if (!m_bitmap) return;
        Render(PullScale());
    } else {
        return;
    }
    for (int i : {0, 2})
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

Gdiplus::Bitmap* CInstBitmapCreate::R2L_GetBitmap(TriggerId, WORD index) { return index == 0 ? m_bitmap.get() : nullptr; }

Gdiplus::RectF* CInstBitmapCreate::R2L_GetViewArea(TriggerId, WORD index) {
    if (index != 1) return nullptr;
    CConnectorIn* widthInput = InputAt(0);
    CConnectorIn* heightInput = InputAt(1);
    const std::int32_t width = widthInput ? widthInput->R2L_GetInt(NextTriggerId()) : 0;
    const std::int32_t height = heightInput ? heightInput->R2L_GetInt(NextTriggerId()) : 0;
    const float scale = PullScale();
    // Written as !(scale > 0) so that NaN is turned away as well, before the division.
    if (width <= 0 || height <= 0 || !(scale > 0)) return nullptr;
    // Pixels divided by pixels per grid unit: 320 by 160 at scale 8 gives 40 by 20.
    m_viewArea = Gdiplus::RectF(0, 0, float(width) / scale, float(height) / scale);
    return &m_viewArea;
}
