#pragma once
// The fonts of the drawing parts, chosen by style index rather than by face.
#include <memory>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/FontFamily.h"

// A font of the style's face (its fallback when the face is missing), size in pixels.
std::unique_ptr<Gdiplus::Font> CreateStandardFont(int styleIndex, float size);

// The face's family when the installed collection lists it, else the fallback's. An empty
// fallback keeps the face's family, which draws with the drawing layer's default face.
Gdiplus::FontFamily CreateFontFamilyWithFallback(const WCHAR* face, const WCHAR* fallback);
