#include "catalogue/CGOToolboxItemImage.h"

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "core/CInst.h"

namespace {

// Pictures show components without their shadows; the flag comes back on every way out.
class ShadowPassOff {
public:
    ShadowPassOff() : m_saved(ComponentShadowFlag) { ComponentShadowFlag = 0; }
    ~ShadowPassOff() { ComponentShadowFlag = m_saved; }
    ShadowPassOff(const ShadowPassOff&) = delete;
    ShadowPassOff& operator=(const ShadowPassOff&) = delete;

private:
    std::uint8_t m_saved;
};

}  // namespace

void CGOToolboxItemImage::Draw(Gdiplus::Graphics* graphics, float, const Gdiplus::PointF& offset) {
    const Gdiplus::RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    if (!graphics || !(r.Width > 0 && r.Height > 0)) return;
    ShadowPassOff noShadow;
    if (IToolboxModuleEntry* entry = m_item->GetModuleEntry())
        entry->DrawThumbnail(graphics, r);
    else if (CInst* prototype = m_item->GetPrototype())
        prototype->DrawFitted(graphics, r);
}
