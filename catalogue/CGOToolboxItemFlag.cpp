/*
 * Fills the flag's rectangle with a tiled bitmap, building the texture brush on the first draw
 * that needs it and keeping it for later ones.
 */
#include "catalogue/CGOToolboxItemFlag.h"

#include "core/ResourceBitmaps.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr UINT kExperimentalTexture = 6001;
constexpr UINT kOtherFlagTexture = 6004;

}  // namespace

CGOToolboxItemFlag::CGOToolboxItemFlag(std::int32_t kind) : m_kind(kind) {}

// Defined here because the header only forward-declares TextureBrush, and unique_ptr needs the
// complete type to delete it.
CGOToolboxItemFlag::~CGOToolboxItemFlag() = default;

Gdiplus::Bitmap* CGOToolboxItemFlag::LoadTexture() const {
    return GetResourceBitmap(m_kind == 0 ? kExperimentalTexture : kOtherFlagTexture);
}

void CGOToolboxItemFlag::Draw(Gdiplus::Graphics* graphics, float, const Gdiplus::PointF& offset) {
    if (!graphics || !(m_rect.Width > 0 && m_rect.Height > 0)) return;
    if (!m_brush) {
        Gdiplus::Bitmap* texture = LoadTexture();
        // No brush is stored on this path, so the next draw asks for the bitmap again.
        if (!texture) return;
        m_brush = std::make_unique<Gdiplus::TextureBrush>(texture, Gdiplus::WrapModeTile);
    }
    graphics->FillRectangle(m_brush.get(), m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
}
