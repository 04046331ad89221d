#pragma once
// The pen or font a component hands its pullers, made from a description at a scale. The object
// is made again only when the description or the scale changes, so a pointer an earlier puller
// still holds stays valid while they repeat. Drawing pulls come from the GUI side only: where
// thread checks are compiled in, one from an audio thread is reported and stops the process.
#include <memory>

#include "core/GraphicsValueDescs.h"

class PenCache {
public:
    PenCache();
    ~PenCache();
    Gdiplus::Pen* For(const PenDesc& desc, float scale);

private:
    std::unique_ptr<Gdiplus::Pen> m_pen;
    // Width times scale, as the pen was made.
    PenDesc m_madeAs;
};

class FontCache {
public:
    FontCache();
    ~FontCache();
    Gdiplus::Font* For(const FontDesc& desc, float scale);

private:
    std::unique_ptr<Gdiplus::Font> m_font;
    // Size times scale, as the font was made.
    FontDesc m_madeAs;
};
