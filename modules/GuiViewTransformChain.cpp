#include "modules/GuiViewTransformChain.h"

#include "modules/CInstModuleGui.h"

Gdiplus::RectF GuiViewTransformChain::GetRect() const {
    Gdiplus::RectF rect = gui ? gui->GetViewRect() : Gdiplus::RectF();
    for (const IGuiItemTransform* transform : transforms) rect = transform->ToOuter(rect);
    return rect;
}

void GuiViewTransformChain::SetRect(const Gdiplus::RectF& rect) {
    Gdiplus::RectF inner = rect;
    for (auto it = transforms.rbegin(); it != transforms.rend(); ++it) inner = (*it)->ToInner(inner);
    if (gui) gui->SetViewRect(true, inner);
}
