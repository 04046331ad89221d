#pragma once
// One thumbnail of the navigator strip: the module it shows and its picture, cached until it is
// discarded or the thumbnail changes size.
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"

class CInstCustom;
namespace Gdiplus {
class Bitmap;
class Graphics;
}

class NavItem {
public:
    // Below this the empty-module hint is not written; from the second width on the longer one.
    static constexpr float kHintMinWidth = 55;
    static constexpr float kHintMinHeight = 12;
    static constexpr float kLongHintWidth = 110;

    explicit NavItem(CInstCustom* module);
    ~NavItem();
    NavItem(const NavItem&) = delete;
    NavItem& operator=(const NavItem&) = delete;

    // Null once the module is no longer in the schematic: it is then never read, and the
    // thumbnail stays blank.
    CInstCustom* GetModule() const { return m_module; }
    void ForgetModule();
    // Whether the item was made for this module (compared by pointer, never read).
    bool IsFor(const CInstCustom* module) const { return m_source == module; }

    // The largest scale at which the module's contents, with a margin, fit the size; at least 1e-5.
    float GetScale(Gdiplus::SizeF size) const;
    // The cached picture at the rectangle's origin, rendered first when there is none or its size
    // differs; a size the bitmaps cannot hold leaves the thumbnail blank.
    void DrawThumbnail(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect);
    // The module's contents (or the empty-module hint) into the graphics, the rectangle's origin
    // at the graphics' origin.
    void RenderThumbnail(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect);
    void DiscardThumbnail();
    const Gdiplus::Bitmap* GetThumbnail() const { return m_thumbnail.get(); }

private:
    CInstCustom* m_source;
    CInstCustom* m_module;
    std::unique_ptr<Gdiplus::Bitmap> m_thumbnail;
};
