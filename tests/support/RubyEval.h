#pragma once
// For the tests that run Ruby: the inspected value of an expression evaluated under protection on
// the process's interpreter thread, at the top level or with self a component's object (as its
// event, so what the code queues reaches its engine). An exception gives "<" + its class + ">".
#include <ruby.h>

#include <string>

#include "ruby/CInstRubyEdit.h"
#include "support/OnRubyThread.h"

namespace qm::test {

inline std::string RubyEval(const std::string& expression, CInstRubyEdit* component = nullptr) {
    struct Call {
        VALUE self;
        VALUE source;
    };
    std::string text;
    OnRubyThread([&] {
        Call call{component ? static_cast<VALUE>(component->GetRubyObject()) : Qnil, rb_str_new_cstr(expression.c_str())};
        int state = 0;
        const VALUE value = rb_protect(
            [](VALUE argument) {
                const auto* c = reinterpret_cast<const Call*>(argument);
                const VALUE result = NIL_P(c->self) ? rb_eval_string(RSTRING_PTR(c->source))
                                                    : rb_funcall(c->self, rb_intern("instance_eval"), 1, c->source);
                return rb_inspect(result);
            },
            reinterpret_cast<VALUE>(&call), &state);
        if (state != 0) {
            text = std::string("<") + rb_obj_classname(rb_errinfo()) + ">";
            rb_set_errinfo(Qnil);
            return;
        }
        text.assign(RSTRING_PTR(value), static_cast<std::size_t>(RSTRING_LEN(value)));
    }, component);
    return text;
}

}  // namespace qm::test
