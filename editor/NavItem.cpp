/*
 * Renders a module's contents, scaled to fit, into a bitmap and draws that bitmap until it is
 * discarded or the requested pixel size changes. DrawThumbnail manages the cache and calls
 * RenderThumbnail on a miss, which takes its scale from GetScale. A change to the module does not
 * refresh the picture by itself; DiscardThumbnail has to be called first.
 */
#include "editor/NavItem.h"

#include <algorithm>
#include <cmath>

#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/TextDrawing.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr float kMinScale = 1e-5f;
constexpr float kMargin = 5;
constexpr float kMinContentWidth = 55;
constexpr float kMinContentHeight = 39;
constexpr ARGB kHintColour = 0xff808080;
constexpr UINT kShortHintText = 19233;
constexpr UINT kLongHintText = 19234;

// A side of the thumbnail's bitmap: the rectangle's whole pixels, never more than a bitmap holds.
INT BitmapSide(float side) {
    // Written as a negation so that NaN also gives 0.
    if (!(side >= 1)) return 0;
    // The limit is applied before the conversion, so a huge side cannot overflow INT; 240.9 gives
    // 240.
    return INT(std::min(std::trunc(side), float(kMaxImageSide)));
}

}  // namespace

NavItem::NavItem(CInstCustom* module) : m_source(module), m_module(module) {}

NavItem::~NavItem() = default;

// Only m_module is cleared. m_source keeps the old address so that IsFor still matches, and the
// picture goes because it shows the forgotten module.
void NavItem::ForgetModule() {
    m_module = nullptr;
    m_thumbnail.reset();
}

float NavItem::GetScale(SizeF size) const {
    // Small or missing contents count as 55 by 39, which stops them being blown up: in 110 by 78
    // an empty module gets scale 2. An extent of 95 by 35 in the same size gives min(110/100,
    // 78/40) = 1.1.
    const SizeF extent = m_module ? m_module->GetContents().GetExtent() : SizeF(0, 0);
    const float scale = std::min(size.Width / std::max(extent.Width + kMargin, kMinContentWidth),
                                 size.Height / std::max(extent.Height + kMargin, kMinContentHeight));
    // NaN is tested first because std::max would return it unchanged.
    return std::isnan(scale) ? kMinScale : std::max(scale, kMinScale);
}

void NavItem::DrawThumbnail(Graphics* graphics, const RectF& rect) {
    const INT width = BitmapSide(rect.Width);
    const INT height = BitmapSide(rect.Height);
    // Compared in whole, limited pixels, so moving the rectangle or changing a fraction of a pixel
    // keeps the cached picture.
    if (m_thumbnail && (INT(m_thumbnail->GetWidth()) != width || INT(m_thumbnail->GetHeight()) != height))
        m_thumbnail.reset();
    if (!m_thumbnail) {
        if (width == 0 || height == 0) return;
        auto bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
        // Too many pixels for one bitmap: the thumbnail stays blank.
        if (bitmap->GetLastStatus() != Ok) return;
        Graphics canvas(bitmap.get());
        // Rendered at the origin, so the same picture serves wherever the rectangle lies.
        RenderThumbnail(&canvas, RectF(0, 0, float(width), float(height)));
        // Pending drawing is finished before the bitmap is stored as the cache.
        canvas.Flush();
        m_thumbnail = std::move(bitmap);
    }
    graphics->DrawImage(m_thumbnail.get(), rect.X, rect.Y);
}

void NavItem::RenderThumbnail(Graphics* graphics, const RectF& rect) {
    if (!m_module) return;
    auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    if (m_module->GetContents().GetComponents().empty()) {
        if (rect.Width < kHintMinWidth || rect.Height < kHintMinHeight) return;
        CString hint;
        hint.LoadString(rect.Width >= kLongHintWidth ? kLongHintText : kShortHintText);
        // The resource text is in code page 1252, while the drawing call takes UTF-16.
        const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(hint.GetString(), std::size_t(hint.GetLength())));
        DrawTextInRectByFont(graphics, RectF(0, 0, rect.Width, rect.Height), wide.c_str(), u"Tahoma", 10.5f,
                             FontStyleRegular, kHintColour, StringAlignmentCenter, StringAlignmentCenter, false);
        return;
    }
    const float scale = GetScale(SizeF(rect.Width, rect.Height));
    graphics->TranslateTransform(rect.X, rect.Y);
    m_module->DrawContentsAt(graphics, scale, PointF(0, 0), {}, {}, false, nullptr, false,
                             GetPreferences().m_linksOnTop, false);
    // Undoes the shift by its opposite, leaving the caller's transform as it was.
    graphics->TranslateTransform(-rect.X, -rect.Y);
}

void NavItem::DiscardThumbnail() { m_thumbnail.reset(); }
