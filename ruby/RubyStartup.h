#pragma once
// Bringing libruby up on the interpreter thread, once per process, and the definitions the
// scripts see, in their fixed order.
#include "ruby/RubyInterpreterHost.h"

struct RubyDefinition {
    const char* what;
    // Null where the definition is not built yet.
    void (*define)(RubyInterpreterHost& host);
};

// In the order they run; each is protected, so one that raises does not keep the others off.
const RubyDefinition* RubyDefinitions(std::size_t& count);

// The process host's start-up: libruby initialised for embedding on this thread, the encodings,
// the script name, the signals given back, then every definition and the class objects.
RubyInterpreterHost::Startup LibRubyStartup();

// Where other copies of the engine may share the process (exported plug-ins of other builds),
// asked once before libruby starts: false when another copy has it. Set before the first start.
void SetLibRubyClaim(bool (*claim)());
