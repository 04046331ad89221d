/*
 * Turns the parts of a Ruby exception into one display line and a zero-based code line. The line
 * number is taken from the backtrace, or from the message when the backtrace gives none. The
 * message is then cut down in steps whose order matters: source prefix, further lines, receiver
 * text, and last the leftovers at both ends.
 */
#include "ruby/RubyErrorText.h"

#include "platform/StringUtils.h"

namespace {

constexpr const char* kSourcePrefix = "eval:";
// The encoding line and the line that opens the code's procedure.
constexpr std::int32_t kLinesBeforeCode = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

RubyErrorText FormatRubyErrorText(CString message, const CString& backtrace, const CString& method) {
    const CString prefix(kSourcePrefix);
    std::int32_t line = -1;
    if (StartsWith(backtrace, prefix))
        line = LeadingDecimalInteger(backtrace.Mid(prefix.GetLength()).GetString()) - kLinesBeforeCode - 1;
    if (StartsWith(message, prefix)) {
        message = message.Mid(prefix.GetLength());
        if (line < 0) line = LeadingDecimalInteger(message.GetString()) - kLinesBeforeCode - 1;
        // Skips the number, the colon and the space after it: "5: syntax error" has its colon at 1
        // and continues from 3.
        const int colon = message.Find(':');
        message = colon >= 0 ? message.Mid(colon + 2) : message.Mid(1);
    }
    // The first line only: syntax errors go on with the source line and a caret.
    const int end = message.Find('\n');
    // Also drops the carriage return of a "\r\n" ending. The end > 0 test keeps a message that
    // starts with a line break from reading before its first character.
    if (end >= 0) message = message.Left(end > 0 && message[end - 1] == '\r' ? end - 1 : end);
    // The receiver's inspect text, with the objects nested in it (its instance variables).
    const int receiver = message.Find("for #<RubyEdit");
    if (receiver >= 0) {
        int depth = 0;
        int close = -1;
        // Starts at the '#', so the receiver's own "#<" makes depth 1. In "for #<RubyEdit
        // @a=#<Foo>>" the first '>' only returns to depth 1 and the second closes the receiver. If
        // it is not closed, the rest of the message goes with it.
        for (int k = receiver + 4; k < message.GetLength() && close < 0; ++k) {
            if (message[k] == '#' && k + 1 < message.GetLength() && message[k + 1] == '<') {
                ++depth;
                ++k;
            } else if (message[k] == '>' && --depth == 0) {
                close = k;
            }
        }
        message = message.Left(receiver) + (close >= 0 ? message.Mid(close + 1) : CString());
    }
    int length = message.GetLength();
    while (length > 0 && (message[length - 1] == '>' || message[length - 1] == '^')) --length;
    while (length > 0 && IsBlank(message[length - 1])) --length;
    int start = 0;
    while (start < length && IsBlank(message[start])) ++start;
    message = message.Mid(start, length - start);
    if (line >= 0) message = FormatString("Line %d: ", line + 1) + message;
    // Brings all negative results, such as -2 from a wrapper line, to the single value for
    // unknown.
    if (line < 0) line = -1;
    if (!method.IsEmpty()) message += FormatString(" (in method '%s')", method.GetString());
    return {message, line};
}
