#pragma once
// Ruby code components for the tests that run Ruby: a record with the code and connectors given,
// and the inspected value of a Ruby expression evaluated with self the component's object (on the
// process's interpreter host, as an event of the component: what the code queues reaches its
// engine).
#include <ruby.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ruby/CInstRubyEdit.h"
#include "support/ArchiveBytes.h"
#include "support/OnRubyThread.h"

namespace qm::test {

// Connectors as (type, name).
using RubyPins = std::vector<std::pair<std::uint16_t, std::string>>;

// A v160 record: code, sizes, on, the connectors, the state bytes and no line flags.
inline ArchiveBytes RubyEditRecord(const std::string& code, const RubyPins& inputs, const RubyPins& outputs,
                                   const std::vector<std::uint8_t>& state = {}) {
    ArchiveBytes record;
    record.ShortString(code).F32(30.0f).F32(20.0f).F32(5.0f).F32(0.75f).U8(0);
    record.I32(static_cast<std::int32_t>(inputs.size())).I32(static_cast<std::int32_t>(outputs.size()));
    for (const RubyPins* pins : {&inputs, &outputs})
        for (const auto& [type, name] : *pins) record.U16(type).ShortString(name);
    record.I32(static_cast<std::int32_t>(state.size()));
    for (std::uint8_t byte : state) record.U8(byte);
    record.I32(0);
    return record;
}

inline std::string RubyInspect(VALUE value) {
    const VALUE shown = rb_inspect(value);
    return std::string(RSTRING_PTR(shown), static_cast<std::size_t>(RSTRING_LEN(shown)));
}

inline std::string RubyEvalIn(CInstRubyEdit& component, const std::string& expression) {
    std::string text;
    OnRubyThread([&] {
        const VALUE value = rb_funcall(static_cast<VALUE>(component.GetRubyObject()), rb_intern("instance_eval"), 1,
                                       rb_str_new_cstr(expression.c_str()));
        text = RubyInspect(value);
    }, &component);
    return text;
}

}  // namespace qm::test
