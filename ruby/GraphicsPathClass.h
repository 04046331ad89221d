#pragma once
// The Ruby class GraphicsPath: one GDI+ path per object, built in grid units. Interpreter thread.
#include <memory>

#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class GraphicsPath;
}

void DefineGraphicsPathClass(RubyInterpreterHost& host);
// The path of a GraphicsPath object; null for anything else.
const Gdiplus::GraphicsPath* RubyGraphicsPathArg(RubyValue value);
// A copy of the path scaled by the factor (grid units to pixels).
std::unique_ptr<Gdiplus::GraphicsPath> ScaledPathCopy(const Gdiplus::GraphicsPath& path, float scale);
