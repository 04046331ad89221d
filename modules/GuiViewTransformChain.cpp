/*
 * Converts a GUI item's view rectangle to the space of the edited panel and back, running through
 * the chain's transforms in one order for reading and in the reverse order for writing. Moving
 * items is built on that pair: read, shift, write back. A chain without a gui reads as empty and
 * ignores writes.
 */
#include "modules/GuiViewTransformChain.h"

#include <cmath>

#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"

namespace {

bool IsFinite(const Gdiplus::RectF& rect) {
    return std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) && std::isfinite(rect.Height);
}

}  // namespace

Gdiplus::RectF GuiViewTransformChain::GetRect() const {
    if (!gui) return Gdiplus::RectF();
    Gdiplus::RectF rect = gui->GetViewRect();
    for (const IGuiItemTransform* transform : transforms) rect = transform->ToOuter(rect);
    return rect;
}

void GuiViewTransformChain::SetRect(const Gdiplus::RectF& rect) {
    if (!gui) return;
    Gdiplus::RectF inner = rect;
    // Undoes the outermost step first: with transforms A, B the outer rectangle is B(A(r)), so B
    // is inverted before A.
    for (auto it = transforms.rbegin(); it != transforms.rend(); ++it) inner = (*it)->ToInner(inner);
    if (IsFinite(inner)) gui->SetViewRect(true, inner);
}

bool GuiViewTransformChain::TestEdge(std::uint8_t bits) const { return gui && gui->TestEdgeFlags(bits); }

void GuiViewTransformChain::SetEdge(std::uint8_t bits, bool on) {
    if (gui) gui->SetEdgeFlags(true, bits, on);
}

CString GuiViewTransformChain::GetModuleLabel() const {
    const CInstCustom* module = gui ? gui->GetParent() : nullptr;
    return module ? module->GetLabel() : CString();
}

void OffsetGuiItems(std::vector<GuiViewTransformChain>& chains, Gdiplus::PointF delta) {
    for (GuiViewTransformChain& chain : chains) {
        if (!chain.gui) continue;
        // The delta is added in outer space, so items nested at different scales move by the same
        // visible distance.
        Gdiplus::RectF rect = chain.GetRect();
        rect.X += delta.X;
        rect.Y += delta.Y;
        chain.SetRect(rect);
    }
}
