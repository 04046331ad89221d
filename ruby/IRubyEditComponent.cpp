#include "ruby/IRubyEditComponent.h"

#include "core/CInst.h"
#include "core/ComponentEnvironment.h"

IRubyEditComponent* AsRubyEdit(CInst* component) { return dynamic_cast<IRubyEditComponent*>(component); }

void SwitchOffRubyEdit(CInst& component) {
    if (IRubyEditComponent* ruby = AsRubyEdit(&component)) ruby->SetInterpreterOff(true, true);
}
