#pragma once
// The Ruby class RubyEdit that wraps each Ruby code component, RubyEditConnector, the connector
// given to a component's event method, and CustomModule, the module holding a component. Defined
// once, on the interpreter thread.
#include "ruby/RubyInterpreterHost.h"

void DefineRubyEditClass(RubyInterpreterHost& host);
void DefineRubyEditConnectorClass(RubyInterpreterHost& host);
void DefineCustomModuleClass(RubyInterpreterHost& host);
