#pragma once
// A Ruby exception as a component shows it: the message cut to its first line and freed of the
// interpreter's source prefix and receiver text, prefixed with the code line and suffixed with the
// engine-called method it came from.
#include <cstdint>

#include "platform/mfc/CString.h"

struct RubyErrorText {
    CString text;
    std::int32_t line = -1;  // zero-based code line; -1 when none is known
};

// The exception's to_s, the first element of its backtrace (empty when it has none) and the
// method's name (empty outside an engine-called method). Line 1 of the code is line 3 of the
// evaluated source.
RubyErrorText FormatRubyErrorText(CString message, const CString& backtrace, const CString& method);
