/*
 * Checks at compile time that the engine's RubyValue constants and small Integer encoding match
 * libruby's bit patterns.
 */
#include "ruby/RubyValue.h"

#include <ruby.h>

static_assert(sizeof(RubyValue) == sizeof(VALUE));
static_assert(kRubyNil == Qnil);
static_assert(kRubyFalse == Qfalse);
static_assert(kRubyTrue == Qtrue);
static_assert(RubyFixnum(2) == INT2FIX(2));
static_assert(RubyFixnum(-7) == INT2FIX(-7));
static_assert(RUBY_FIXNUM_FLAG == 1);
