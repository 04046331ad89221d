/*
 * Calls to_s under rb_protect, so that an exception comes back as a state code instead of jumping
 * out through this C++ code.
 */
#include "ruby/CTimedEventRunRubyToS.h"

#include <ruby.h>

#include <cstring>

#include "ruby/RubyInterpreterHost.h"

namespace {

VALUE CallToS(VALUE value) { return rb_funcall(value, rb_intern("to_s"), 0); }

}  // namespace

CString CTimedEventRunRubyToS::GetKindName() { return CString("RunRubyToS"); }

void CTimedEventRunRubyToS::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    if (!result) return;
    int state = 0;
    const VALUE text = rb_protect(CallToS, static_cast<VALUE>(value), &state);
    // A to_s that returns something other than a String also gives the empty text.
    if (state != 0 || !RB_TYPE_P(text, T_STRING)) {
        rb_set_errinfo(Qnil);
        *result = CString();
        return;
    }
    // Byte for byte, up to the first NUL.
    const char* bytes = RSTRING_PTR(text);
    const long length = RSTRING_LEN(text);
    // For the five bytes a, b, NUL, c, d, the NUL lies at offset 2 and the result is "ab".
    const void* nul = std::memchr(bytes, 0, static_cast<std::size_t>(length));
    *result = CString(bytes, static_cast<int>(nul ? static_cast<const char*>(nul) - bytes : length));
}
