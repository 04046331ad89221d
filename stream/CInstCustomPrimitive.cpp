/*
 * Builds a component from a module resource and presents it in one of two ways, decided by
 * GetDisplayedPanel. Without a panel, the geometry and drawing of CInst apply and the connectors
 * are put on fixed rows. With one, the body, label and drawing follow the panel's size, and the
 * arrangement of CInstCustom stands.
 */
#include "stream/CInstCustomPrimitive.h"

#include <cmath>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/ColourGeometry.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"

CInstCustomPrimitive::CInstCustomPrimitive(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                           UINT resourceId)
    : CInstCustom(typeId, synth, parent, x, y) {
    // The connectors come from the inside's ports, not from the symbol.
    m_inputs.clear();
    m_outputs.clear();
    LoadModuleResource(resourceId);
    // Label and position are set after the load, so the component starts unlabelled at the
    // caller's position whatever the load left there.
    m_label.Empty();
    m_x = x;
    m_y = y;
}

Gdiplus::RectF CInstCustomPrimitive::GetBodyRect(float zoom) {
    if (!GetDisplayedPanel()) return CInst::GetBodyRect(zoom);
    // One unit wider on each side than the background in Draw: at position 10, 5 with size 8 by 4,
    // the unscaled body is 8, 4, 10, 5.
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 2, static_cast<float>(m_y) - 1,
                                     static_cast<float>(GetWidth() + 2), static_cast<float>(GetHeight() + 1)),
                      zoom, true);
}

Gdiplus::RectF CInstCustomPrimitive::GetLabelRect(float x, float y) {
    if (!GetDisplayedPanel()) return CInst::GetLabelRect(x, y);
    return Gdiplus::RectF(x - 1, y - 2.5f, static_cast<float>(GetWidth()), 2);
}

void CInstCustomPrimitive::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    if (!GetDisplayedPanel()) {
        CInst::Draw(graphics, x, y, zoom, clip);
        return;
    }
    if (!graphics || !std::isfinite(zoom) || !(zoom > 0)) return;
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    const Gdiplus::PointF at(x, y);
    CGOStdPrimitiveBackground background(Gdiplus::RectF(-1, -1, w, h + 1));
    CGOStdPrimitiveTitle title(Gdiplus::RectF(-1, -1, w, 0), m_symbol ? m_symbol->GetCaption() : CString(),
                               HasPlainTitle());
    // Later layers cover earlier ones, so the shadows come first and the connectors follow the
    // panel.
    if (ComponentShadowFlag) {
        background.DrawShadow(graphics, zoom, at);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    background.Draw(graphics, zoom, at);
    title.Draw(graphics, zoom, at);
    DrawDisplayedPanel(graphics, x, y, zoom, clip);
    if (IsFullDraw() && !IsStandaloneProgram()) DrawConnectors(graphics, x, y, zoom, false);
    if (ComponentShadowFlag) DrawLabel(graphics, x, y, zoom);
}

bool CInstCustomPrimitive::HasPlainTitle() const {
    const auto* symbol = dynamic_cast<const CPrimitiveSymbol*>(m_symbol);
    if (!symbol) return true;
    // The first entry that is both flagged as a title and really a CGOStdPrimitiveTitle decides;
    // flagged objects of another class are passed over.
    for (const SymbolGraphicsEntry& entry : symbol->m_graphics)
        if (entry.flags & Title)
            if (const auto* title = dynamic_cast<const CGOStdPrimitiveTitle*>(entry.object.get()))
                return title->IsPlainTitle();
    return true;
}

void CInstCustomPrimitive::ArrangeConnectors() {
    CInstCustom::ArrangeConnectors();
    if (GetDisplayedPanel()) return;
    // A symbol 7.5 wide gives column 5; without a symbol the width counts as 6, giving column 4.
    const auto right = static_cast<std::int16_t>((m_symbol ? std::floor(m_symbol->m_bodyRect.Width) : 6.0f) - 2);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) m_inputs[i]->SetOffset(0, static_cast<std::int16_t>(2 * i + 3));
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        m_outputs[i]->SetOffset(right, static_cast<std::int16_t>(2 * i + 3));
}
