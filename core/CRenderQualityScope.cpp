/*
 * Saves two drawing settings of a graphics, replaces them and restores them on destruction. The
 * graphics must outlive the scope, and nested scopes must end in reverse order to get the right
 * values back.
 */
#include "core/CRenderQualityScope.h"

#include "platform/gdiplus/Graphics.h"

using namespace Gdiplus;

CRenderQualityScope::CRenderQualityScope(Graphics* graphics, std::int32_t smoothing, std::int32_t textHint)
    : m_graphics(graphics) {
    // A null graphics makes the whole scope a no-op; the destructor repeats this test.
    if (!m_graphics) return;
    m_savedSmoothing = m_graphics->GetSmoothingMode();
    m_savedTextHint = m_graphics->GetTextRenderingHint();
    m_graphics->SetSmoothingMode(SmoothingMode(smoothing));
    m_graphics->SetTextRenderingHint(TextRenderingHint(textHint));
}

// The class cannot be copied; the result is built directly in the caller's variable, so the
// restore runs once.
CRenderQualityScope CRenderQualityScope::BeginSmooth(Graphics* graphics, bool clearType) {
    return CRenderQualityScope(graphics, SmoothingModeHighQuality,
                               clearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
}

CRenderQualityScope CRenderQualityScope::BeginCrisp(Graphics* graphics, bool clearType) {
    return CRenderQualityScope(graphics, SmoothingModeNone,
                               clearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintSystemDefault);
}

CRenderQualityScope::~CRenderQualityScope() {
    if (!m_graphics) return;
    m_graphics->SetSmoothingMode(SmoothingMode(m_savedSmoothing));
    m_graphics->SetTextRenderingHint(TextRenderingHint(m_savedTextHint));
}
