#pragma once
// The Ruby class View: the drawing surface a component's draw method gets. It wraps a copy of the
// drawing context the component published for one draw call; coordinates and sizes are grid
// units, multiplied by the grid step before they reach the graphics. Once the call has returned
// the graphics is cut off (EndRubyView): a kept View still answers its step, size and offset, and
// its drawing methods do nothing. Interpreter thread.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class Graphics;
}

struct RubyViewRecord {
    Gdiplus::Graphics* graphics = nullptr;  // null outside the draw call
    float gridStep = 8.0f;                  // pixels per grid unit
    float offsetX = 0.0f;                   // pixels, the translation applied before draw
    float offsetY = 0.0f;
    float width = 0.0f;                     // grid units of the view area; 0 without one
    float height = 0.0f;
};

void DefineViewClass(RubyInterpreterHost& host);
// A new View over a copy of the context.
RubyValue NewRubyView(const RubyViewRecord& context);
// Cuts the View's graphics off; anything else does nothing.
void EndRubyView(RubyValue view);
// The record of a View object; null for anything else.
const RubyViewRecord* RubyViewArg(RubyValue value);
