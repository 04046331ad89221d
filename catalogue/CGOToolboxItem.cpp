/*
 * Stands for a module entry or a prototype component and answers queries from whichever it holds.
 * Layout has to run before drawing: it settles the picture and the height, measures the label and
 * calls SetRect, which hands out the rectangle from left to right and leaves the rest to the tags.
 * Selection and the disabled state are asked of the host on each call, so they need no update
 * here. DrawContent paints the picture, then the hatch of a disabled item, then the other parts on
 * top.
 */
#include "catalogue/CGOToolboxItem.h"

#include <cmath>

#include "catalogue/CPrimitiveSymbol.h"
#include "catalogue/IToolboxItemHost.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "catalogue/SymbolTable.h"
#include "core/CInst.h"
#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "core/RubyEditCleanup.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::ARGB;
using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr std::int16_t kRubyCodeType = 1110;

// Each channel moved the share t of the way to white, truncated.
ARGB TowardsWhite(ARGB base, float t) {
    ARGB result = 0xff000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float channel = float((base >> shift) & 0xff);
        // Black moved by 0.98 gives 249.9 per channel, cut to 249. The result is opaque whatever
        // alpha the base has.
        result |= ARGB(channel + (255 - channel) * t) << shift;
    }
    return result;
}

}  // namespace

// The public constructors pass null for the source they do not have; the queries test m_entry
// first and then the prototype.
CGOToolboxItem::CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<CInst> prototype,
                               std::unique_ptr<IToolboxModuleEntry> entry)
    : CGOButton(RectF(), true),
      m_host(host),
      m_entry(std::move(entry)),
      m_prototype(std::move(prototype)),
      m_image(this),
      m_favorite(RectF(), true),
      m_tags(this),
      m_label(this),
      m_shortcut(this),
      m_insertCounter(this) {}

CGOToolboxItem::CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<CInst> prototype)
    : CGOToolboxItem(host, std::move(prototype), nullptr) {}

CGOToolboxItem::CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<IToolboxModuleEntry> entry)
    : CGOToolboxItem(host, nullptr, std::move(entry)) {}

CGOToolboxItem::~CGOToolboxItem() {
    // Ownership moves to the cleanup, so the member is already empty when the members are
    // destroyed.
    if (m_prototype && m_prototype->GetTypeId() == kRubyCodeType) RubyEditCleanupForDelete(std::move(m_prototype));
}

CPrimitiveSymbol* CGOToolboxItem::GetPrototypeSymbol() const {
    // The prototype holds its symbol read-only; tags are replaced in the table's own symbol.
    if (!m_prototype || !m_prototype->GetSymbol()) return nullptr;
    return GetSymbol(m_prototype->GetSymbol()->m_typeId);
}

void CGOToolboxItem::ReplaceModuleEntry(std::unique_ptr<IToolboxModuleEntry> entry) {
    if (!m_entry || !entry) return;
    m_entry = std::move(entry);
    // A width of -999 means not asked yet, so the next GetImageSize reads the new entry. The item
    // keeps its present rectangle until it is laid out again.
    m_imageSize = Gdiplus::SizeF(-999, -999);
}

// --- Derived states

bool CGOToolboxItem::IsSelectedItem() const { return m_host && m_host->GetSelectedItem() == this; }

// IsSelectedItem is false for a null host, so m_host can be used behind it.
int CGOToolboxItem::GetInsertCount() const { return IsSelectedItem() ? m_host->GetSelectionCount() : 0; }

bool CGOToolboxItem::IsSelected() const { return GetInsertCount() > 0; }

bool CGOToolboxItem::IsDisabled() const { return !m_host || !m_host->CanInsert(*this); }

// The exception is a plain int, which a handler for std::exception does not catch.
bool CGOToolboxItem::SetSelected(bool) { throw 42; }

bool CGOToolboxItem::SetDisabled(bool) { throw 42; }

// --- Queries

CString CGOToolboxItem::GetCaption() const {
    if (m_entry) return m_entry->GetName();
    return m_prototype ? m_prototype->GetCaption() : CString();
}

// Prefers the symbol's caption to the prototype's own, which is what GetCaption returns.
CString CGOToolboxItem::GetName() const {
    if (m_entry) return m_entry->GetName();
    if (!m_prototype) return CString();
    const PrimitiveSymbolData* symbol = m_prototype->GetSymbol();
    return symbol ? symbol->m_caption : m_prototype->GetCaption();
}

CString CGOToolboxItem::GetHelpText() const {
    return m_prototype ? m_prototype->GetDescription() : CString();
}

CString CGOToolboxItem::GetModuleHelpText() const { return m_entry ? m_entry->GetHelpText() : CString(); }

int CGOToolboxItem::GetTypeId() const {
    const PrimitiveSymbolData* symbol = m_prototype ? m_prototype->GetSymbol() : nullptr;
    return symbol ? symbol->m_typeId : 0;
}

std::vector<CString> CGOToolboxItem::GetTags() const {
    if (m_entry) return m_entry->GetTags();
    const CPrimitiveSymbol* symbol = GetPrototypeSymbol();
    return symbol ? symbol->m_tags : std::vector<CString>();
}

void CGOToolboxItem::SetTags(const std::vector<CString>& tags) {
    if (m_entry) {
        m_entry->SetTags(tags);
    } else if (CPrimitiveSymbol* symbol = GetPrototypeSymbol()) {
        // The tags belong to the table's symbol, not to this item, so they are seen wherever that
        // symbol is read.
        symbol->m_tags = tags;
    }
}

bool CGOToolboxItem::HasTag(const CString& tag) const {
    if (m_entry) {
        for (const CString& own : m_entry->GetTags())
            if (own == tag) return true;
        return false;
    }
    const CPrimitiveSymbol* symbol = GetPrototypeSymbol();
    return symbol && symbol->HasTag(tag);
}

bool CGOToolboxItem::HasFrontPanel() const { return m_entry && m_entry->HasFrontPanel(); }

bool CGOToolboxItem::IsExperimental() const {
    const PrimitiveSymbolData* symbol = m_prototype ? m_prototype->GetSymbol() : nullptr;
    return symbol && (symbol->m_flags & Experimental);
}

bool CGOToolboxItem::IsShownInToolbox() const { return GetPreferences().m_showExperimentalComponents || !IsExperimental(); }

bool CGOToolboxItem::IsSystemModule() const { return m_entry && m_entry->IsSystemModule(); }

void CGOToolboxItem::UpdateThumbnail() {
    if (!m_entry) return;
    // The size comes from the picture's last placement, cut to whole pixels, so the item should be
    // laid out first.
    const RectF picture = m_image.GetRect();
    m_entry->UpdateThumbnail(int(picture.Width), int(picture.Height));
}

Gdiplus::SizeF CGOToolboxItem::GetImageSize() {
    if (m_imageSize.Width != -999) return m_imageSize;
    // Storing (0, 0) before asking also remembers the lack of a picture, so the sources are not
    // asked again.
    m_imageSize = Gdiplus::SizeF(0, 0);
    if (m_entry) {
        m_imageSize = m_entry->GetSizeAtScale1();
    } else if (m_prototype && m_prototype->GetSymbol()) {
        const RectF body = m_prototype->GetBodyRect(1);
        m_imageSize = Gdiplus::SizeF(body.Width, body.Height);
    }
    return m_imageSize;
}

// --- Layout

void CGOToolboxItem::Layout(Gdiplus::Graphics* graphics, const PointF& origin, float width, float imageScale) {
    m_noImage = true;
    float height = 21;
    const Gdiplus::SizeF image = GetImageSize();
    float scale = imageScale;
    if (scale > 0 && image.Width > 0 && image.Height > 0) {
        // The picture keeps 12 free on each side. At width 200 and scale 2, a 100 by 50 picture is
        // cut to scale 1.76, becoming 176 by 88 in an item 118 high.
        if (image.Width * scale > width - 12 - 12) scale = (width - 24) / image.Width;
        // A picture less than one pixel high is dropped and the row keeps its height of 21.
        if (image.Height * scale >= 1) {
            m_noImage = false;
            height = std::round(image.Height * scale) + 7 + 23;
        }
    }
    // Room the label must leave free: 13 for the star, and the shortcut's width plus 5. At width
    // 200 with only the star shown, the label gets 200 - 34 - 13 = 153.
    float reserve = m_favorite.IsVisible() ? 13 : 0;
    if (m_shortcut.IsVisible()) reserve += m_shortcut.GetSize(graphics).Width + 5;
    const Gdiplus::SizeF labelBox(width - 15 - 7 - 12 - reserve, height);
    // SetRect places the label by its measured size, so the measuring has to come first.
    m_label.GetSize(graphics, nullptr, &labelBox);
    SetRect(RectF(origin.X, origin.Y, width, height));
}

void CGOToolboxItem::SetRect(const RectF& rect) {
    CGOButton::SetRect(rect);
    RectF r = rect;
    if (!m_noImage) {
        const Gdiplus::SizeF image = GetImageSize();
        // Takes back the 7 + 23 that Layout added. A height of 118 gives a picture 88 high, and
        // the row of parts below it starts at 98 and is 20 high.
        const float pictureHeight = rect.Height - 30;
        m_image.SetRect(RectF(rect.X + 12, rect.Y + 7, image.Width * pictureHeight / image.Height, pictureHeight));
        r.Y += pictureHeight + 10;
        r.Height -= pictureHeight + 10;
    }
    m_image.SetVisible(!m_noImage);
    if (IsExperimental()) {
        if (!m_flag) m_flag = std::make_unique<CGOToolboxItemFlag>(0);
        m_flag->SetRect(RectF(r.X, r.Y, 3.5f, r.Height));
    }
    r.X += 7;
    // Covers the 7 just skipped on the left and 12 kept free on the right. From here r is the room
    // still unused, and each visible part cuts its share off the left.
    r.Width -= 19;
    if (m_favorite.IsVisible()) {
        m_favorite.SetRect(RectF(r.X, std::round((r.Height - 12) * 0.5f) + r.Y - 1, 12, 12));
        r.X += 13;
        r.Width -= 13;
    }
    const Gdiplus::SizeF label = m_label.GetMeasuredSize();
    m_label.SetRect(RectF(r.X, std::round((r.Height - label.Height) * 0.5f) + r.Y, label.Width, label.Height));
    r.X += label.Width + 5;
    r.Width -= label.Width + 5;
    if (m_shortcut.IsVisible()) {
        const Gdiplus::SizeF shortcut = m_shortcut.GetMeasuredSize();
        m_shortcut.SetRect(
            RectF(r.X - 4, std::round((r.Height - shortcut.Height) * 0.5f) + r.Y + 1, shortcut.Width, shortcut.Height));
        r.X += shortcut.Width + 5;
        r.Width -= shortcut.Width + 5;
    }
    m_tags.SetRect(r);
    // The counter gets the whole item, picture included, and takes no room from the row.
    m_insertCounter.SetRect(rect);
}

CGraphicsObj* CGOToolboxItem::HitTest(const PointF& point) {
    // The parts lie within the item's own rectangle, so they are asked first; otherwise the item
    // would answer for them.
    if (CGraphicsObj* hit = m_favorite.HitTest(point)) return hit;
    if (CGraphicsObj* hit = m_tags.HitTest(point)) return hit;
    return CGraphicsObj::HitTest(point);
}

// --- Drawing

void CGOToolboxItem::DrawFrame(Gdiplus::Graphics* graphics, float, const PointF& offset) {
    const RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    // A gradient brush needs a rectangle with an area, so an item without one draws nothing. The
    // negated test turns away NaN sizes as well.
    if (!graphics || !(r.Width > 0 && r.Height > 0)) return;
    const bool selected = IsSelected();
    const ARGB base = selected ? 0xff0064fa : 0xff000000;
    const ARGB top = TowardsWhite(base, selected ? 0.93f : 0.98f);
    const ARGB bottom = TowardsWhite(base, selected ? 0.95f : 0.992f);
    {
        Gdiplus::LinearGradientBrush gradient(r, Gdiplus::Color(top), Gdiplus::Color(bottom), 90);
        const Gdiplus::PixelOffsetMode saved = graphics->GetPixelOffsetMode();
        graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics->FillRectangle(&gradient, r);
        // The offset mode belongs to the shared graphics, so it is restored before the separator
        // line is drawn.
        graphics->SetPixelOffsetMode(saved);
    }
    Gdiplus::Pen line(Gdiplus::Color(0xffe6e6e6), 1);
    graphics->DrawLine(&line, r.X, r.Y + r.Height - 1, r.X + r.Width, r.Y + r.Height - 1);
}

void CGOToolboxItem::DrawContent(Gdiplus::Graphics* graphics, float zoom, const PointF& offset) {
    if (!graphics) return;
    // The block ends the picture's quality scope before the hatch is drawn. The hatch is partly
    // transparent and comes before the label and the other parts, so it dims the picture but not
    // them.
    if (!m_noImage) {
        auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
        m_image.DrawIfVisible(graphics, zoom, offset);
    }
    const RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    if (IsDisabled() && r.Width > 0 && r.Height > 0) {
        Gdiplus::HatchBrush hatch(Gdiplus::HatchStyleWideDownwardDiagonal, Gdiplus::Color(0x78dcdcdc),
                                  Gdiplus::Color(0x96dcdcdc));
        graphics->FillRectangle(&hatch, r);
    }
    auto quality = CRenderQualityScope::BeginSmooth(graphics, true);
    if (m_flag) m_flag->DrawIfVisible(graphics, zoom, offset);
    m_favorite.DrawIfVisible(graphics, zoom, offset);
    m_label.DrawIfVisible(graphics, zoom, offset);
    m_shortcut.DrawIfVisible(graphics, zoom, offset);
    m_tags.DrawIfVisible(graphics, zoom, offset);
    // A count of 1 shows no counter. It is drawn last because its rectangle overlaps all the other
    // parts.
    if (IsSelectedItem() && m_host->GetSelectionCount() > 1) m_insertCounter.DrawIfVisible(graphics, zoom, offset);
}
