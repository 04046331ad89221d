#pragma once
// The Ruby class LineFormat: the coloured lines a component's parse method fills for the code
// editor. Its objects point at lines they do not own, and only while the colouring call lasts.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

struct RubyColouredLines;

void DefineLineFormatClass(RubyInterpreterHost& host);
// Interpreter thread: a LineFormat over the lines; nil before the class is defined.
RubyValue NewLineFormat(RubyColouredLines* lines);
// The object no longer reaches the lines: its methods do nothing from now on.
void ReleaseLineFormat(RubyValue lineFormat);
