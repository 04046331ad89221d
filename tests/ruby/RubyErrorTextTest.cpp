// A Ruby exception's message and first backtrace line as the component's error text.
#include "ruby/RubyErrorText.h"

#include <gtest/gtest.h>

namespace {

TEST(RubyErrorText, LineMethodReceiverAndTrimmingAsTheComponentShowsThem) {
    struct Case {
        const char* message;
        const char* backtrace;
        const char* method;
        const char* text;
        std::int32_t line;
    };
    const Case cases[] = {
        {"undefined method `foo' for #<RubyEdit:0x0000555d>", "eval:5:in `block in <main>'", "",
         "Line 3: undefined method `foo'", 2},
        {"undefined method `foo' for #<RubyEdit:0x01 @ins=[\"\"], @this=#<RubyEdit:0x01 ...>, @x=0.0>",
         "eval:7:in `event'", "event", "Line 5: undefined method `foo' (in method 'event')", 4},
        // The interpreter's syntax error: its first line only.
        {"eval:3: syntax error, unexpected end-of-input\n  def f(\n        ^", "", "", "Line 1: syntax error, unexpected end-of-input", 0},
        {"eval:4: bad\r\nmore", "", "draw", "Line 2: bad (in method 'draw')", 1},
        // The backtrace's line wins over the message's.
        {"eval:9: x", "eval:6:in `init'", "init", "Line 4: x (in method 'init')", 3},
        {"  stuck ^>^> ", "", "", "stuck ^>^>", -1},
        {"  stuck ^^>>", "", "", "stuck", -1},
        {"no line here", "(irb):1", "", "no line here", -1},
        {"eval", "", "", "eval", -1},
        // No number and no colon: only the first character goes.
        {"eval:xy", "", "", "y", -1},
        {"open for #<RubyEdit:0x1 @a=#<X", "", "", "open", -1},
    };
    for (const Case& c : cases) {
        const RubyErrorText error = FormatRubyErrorText(CString(c.message), CString(c.backtrace), CString(c.method));
        EXPECT_EQ(error.text, CString(c.text)) << c.message;
        EXPECT_EQ(error.line, c.line) << c.message;
    }
}

}  // namespace
