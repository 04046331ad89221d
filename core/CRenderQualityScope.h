#pragma once
// Sets the smoothing mode and text rendering hint of a graphics for a block of drawing and puts
// the previous ones back when it ends:
//     auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
#include <cstdint>

namespace Gdiplus {
class Graphics;
}

class CRenderQualityScope {
public:
    // High-quality smoothing; text ClearType grid-fitted with the flag, anti-aliased without.
    [[nodiscard]] static CRenderQualityScope BeginSmooth(Gdiplus::Graphics* graphics, bool clearType);
    // No smoothing; text ClearType grid-fitted with the flag, the system default without.
    [[nodiscard]] static CRenderQualityScope BeginCrisp(Gdiplus::Graphics* graphics, bool clearType);
    ~CRenderQualityScope();
    CRenderQualityScope(const CRenderQualityScope&) = delete;
    CRenderQualityScope& operator=(const CRenderQualityScope&) = delete;

private:
    CRenderQualityScope(Gdiplus::Graphics* graphics, std::int32_t smoothing, std::int32_t textHint);

    Gdiplus::Graphics* m_graphics;
    std::int32_t m_savedSmoothing = 0;
    std::int32_t m_savedTextHint = 0;
};
