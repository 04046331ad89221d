#pragma once
// The record behind a Ruby Frame: a count and the single-precision samples it owns.
#include <cstdint>
#include <memory>

#include "ruby/RubyValue.h"

struct Frame {
    std::int32_t count = 0;
    std::unique_ptr<float[]> samples;
};

// Interpreter thread. The class Frame, its objects wrapping a record they own and free.
// PENDING(Ruby Frame methods): the class has no methods yet.
RubyValue DefineFrameClass();
// A new Frame of the class with an empty record (count 0, no samples).
RubyValue NewEmptyFrame(RubyValue frameClass);
// The record of a Frame object; null for any other value.
Frame* FrameOf(RubyValue value);
