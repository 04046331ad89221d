/*
 * Runs Ruby source so that an exception returns as a state instead of jumping through C++ frames.
 */
#include "ruby/EvalRubyText.h"

#include <ruby.h>

#include "ruby/RubyInterpreterHost.h"

int EvalRubyText(const CString& text) {
    AssertOnRubyThread();
    const CString source = CString("#encoding:Windows-1252\n") + text;
    int state = 0;
    rb_eval_string_protect(source.GetString(), &state);
    return state;
}
