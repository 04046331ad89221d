#pragma once
// The Ruby class Font: one pixel-unit GDI+ font per object, made only by Font.new and Font._load.
// Interpreter thread.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class Font;
}

void DefineFontClass(RubyInterpreterHost& host);
// The font of a Font object; null for anything else.
const Gdiplus::Font* RubyFontArg(RubyValue value);
// A new Font object holding a clone of the font.
RubyValue NewRubyFont(const Gdiplus::Font& font);
