/*
 * Keeps one GDI+ pen or font per cache and rebuilds it only when the scaled description differs
 * from the one it was made from. The description is stored with the scale already multiplied in,
 * so the comparison is between finished sizes. The caches own their objects and callers get plain
 * pointers, which a rebuild invalidates.
 */
#include "components/generic/DrawingObjectCache.h"

#include <cstdlib>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

namespace {

// An audio block racing the GUI for the one cached object is a broken thread rule.
void CheckDrawingThread(const char* where) {
    // Without thread checks the test is discarded at compile time; the cast only keeps the
    // parameter from counting as unused.
    if constexpr (QM_THREAD_CHECKS) {
        if (IsAudioThread()) {
            OutputDebugString(where);
            std::abort();
        }
    } else {
        (void)where;
    }
}

}  // namespace

PenCache::PenCache() = default;
PenCache::~PenCache() = default;

Gdiplus::Pen* PenCache::For(const PenDesc& desc, float scale) {
    CheckDrawingThread("PenCache::For> pulled from a second thread\r\n");
    const float width = desc.width * scale;
    // Width 2 at scale 1.5 and width 3 at scale 1 both give 3, so changing from one to the other
    // keeps the pen.
    if (!m_pen || width != m_madeAs.width || desc.colour != m_madeAs.colour || desc.dashStyle != m_madeAs.dashStyle) {
        m_pen = desc.CreateGdipPen(scale);
        m_madeAs = PenDesc{width, desc.colour, desc.dashStyle};
    }
    return m_pen.get();
}

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

Gdiplus::Font* FontCache::For(const FontDesc& desc, float scale) {
    CheckDrawingThread("FontCache::For> pulled from a second thread\r\n");
    const float size = desc.size * scale;
    // The null test comes first because m_madeAs describes nothing until a font has been made.
    if (!m_font || size != m_madeAs.size || desc.style != m_madeAs.style || desc.family != m_madeAs.family) {
        m_font = desc.CreateGdipFont(scale);
        m_madeAs = FontDesc{desc.family, size, desc.style};
    }
    return m_font.get();
}
