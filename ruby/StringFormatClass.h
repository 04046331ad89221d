#pragma once
// The Ruby class StringFormat: one GDI+ string format per object (alignment, flags, trimming),
// made only by StringFormat.new and StringFormat._load. Interpreter thread.
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"

namespace Gdiplus {
class StringFormat;
}

void DefineStringFormatClass(RubyInterpreterHost& host);
// The format of a StringFormat object; null for anything else.
const Gdiplus::StringFormat* RubyStringFormatArg(RubyValue value);
// A new StringFormat object holding a clone of the format.
RubyValue NewRubyStringFormat(const Gdiplus::StringFormat& format);
