#pragma once
// The Ruby class RubyEdit that wraps each Ruby code component, and RubyEditConnector, the
// connector given to a component's event method. Defined once, on the interpreter thread.
#include "ruby/RubyInterpreterHost.h"

void DefineRubyEditClass(RubyInterpreterHost& host);
void DefineRubyEditConnectorClass(RubyInterpreterHost& host);
