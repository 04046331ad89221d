/*
 * Copies the current clip into a region the object owns before changing it, so the destructor can
 * replace whatever clip is then set.
 */
#include "core/CClipScope.h"

#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Region.h"

using namespace Gdiplus;

CClipScope::CClipScope(Graphics* graphics, const RectF& rect, CombineMode combineMode)
    : m_graphics(graphics), m_savedClip(std::make_unique<Region>()) {
    if (!m_graphics) return;
    m_graphics->GetClip(m_savedClip.get());
    m_graphics->SetClip(rect, combineMode);
}

CClipScope::~CClipScope() {
    if (m_graphics) m_graphics->SetClip(m_savedClip.get(), CombineModeReplace);
}
