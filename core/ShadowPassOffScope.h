#pragma once
// Pictures of components (toolbox thumbnails, module pictures) leave out the shadow pass; the
// flag comes back on every way out.
#include <cstdint>

#include "core/CInst.h"

class ShadowPassOffScope {
public:
    ShadowPassOffScope() : m_saved(ComponentShadowFlag) { ComponentShadowFlag = 0; }
    ~ShadowPassOffScope() { ComponentShadowFlag = m_saved; }
    ShadowPassOffScope(const ShadowPassOffScope&) = delete;
    ShadowPassOffScope& operator=(const ShadowPassOffScope&) = delete;

private:
    std::uint8_t m_saved;
};
