#include "ruby/IRubyEditComponent.h"

#include "core/CInst.h"

IRubyEditComponent* AsRubyEdit(CInst* component) { return dynamic_cast<IRubyEditComponent*>(component); }
