#pragma once
// The Ruby classes Pen and CustomLineCap, each object owning one GDI+ pen or line cap.
// Interpreter thread.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class CustomLineCap;
class Pen;
}  // namespace Gdiplus

void DefineCustomLineCapClass(RubyInterpreterHost& host);
void DefinePenClass(RubyInterpreterHost& host);
// The pen of a Pen object, the cap of a CustomLineCap object; null for anything else.
const Gdiplus::Pen* RubyPenArg(RubyValue value);
// A new Pen object holding a clone of the pen.
RubyValue NewRubyPen(const Gdiplus::Pen& pen);
const Gdiplus::CustomLineCap* RubyCustomLineCapArg(RubyValue value);
