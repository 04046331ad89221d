#pragma once
// The fonts of the drawing parts, chosen by style index rather than by face.
#include <memory>

#include "platform/gdiplus/Font.h"

// A font of the style's face (its fallback when the face is missing), size in pixels.
std::unique_ptr<Gdiplus::Font> CreateStandardFont(int styleIndex, float size);
