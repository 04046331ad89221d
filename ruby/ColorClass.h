#pragma once
// The Ruby class Color: one ARGB value per object. Interpreter thread.
#include "platform/gdiplus/GdiplusTypes.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

void DefineColorClass(RubyInterpreterHost& host);
// The ARGB value of a Color object; false, leaving argb, for anything else.
bool RubyColorArg(RubyValue value, Gdiplus::ARGB& argb);
// A new Color object holding the value.
RubyValue NewRubyColor(Gdiplus::ARGB argb);
// "alpha:red:green:blue", as the colour texts of Marshal are read.
Gdiplus::ARGB ArgbFromText(const char* text);
