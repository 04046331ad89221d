#pragma once
// The Ruby class GraphicsPath: one GDI+ path per object, built in grid units. Interpreter thread.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class GraphicsPath;
}

void DefineGraphicsPathClass(RubyInterpreterHost& host);
// The path of a GraphicsPath object; null for anything else.
const Gdiplus::GraphicsPath* RubyGraphicsPathArg(RubyValue value);
