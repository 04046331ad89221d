/*
 * Draws a toolbox item's picture at its rectangle plus the offset, asking the item for the source
 * on each draw.
 */
#include "catalogue/CGOToolboxItemImage.h"

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "core/CInst.h"
#include "core/ShadowPassOffScope.h"

void CGOToolboxItemImage::Draw(Gdiplus::Graphics* graphics, float, const Gdiplus::PointF& offset) {
    const Gdiplus::RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    if (!graphics || !(r.Width > 0 && r.Height > 0)) return;
    ShadowPassOffScope noShadow;
    // A module entry wins over a prototype; with neither, nothing is drawn.
    if (IToolboxModuleEntry* entry = m_item->GetModuleEntry())
        entry->DrawThumbnail(graphics, r);
    else if (CInst* prototype = m_item->GetPrototype())
        prototype->DrawFitted(graphics, r);
}
