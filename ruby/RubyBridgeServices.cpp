/*
 * Builds the table of calls the engine makes into the Ruby bridge: one makes a value event from an
 * integer, one passes an event to the interpreter host for release, and one switches off a Ruby
 * editor's interpreter, ignoring other components.
 */
#include "ruby/RubyBridgeServices.h"

#include "core/FamilyServices.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

RubyBridgeServices RubyBridge() {
    return {
        [](CInst& target, std::int32_t value) -> std::unique_ptr<CTimedEventBase> {
            auto event = std::make_unique<CTimedEventValue>(&target);
            event->value = RubyFixnum(value);
            return event;
        },
        [](std::unique_ptr<CTimedEventBase> event, bool force) {
            GetRubyInterpreterHost().ReleaseEvent(std::move(event), force);
        },
        [](CInst& component) {
            if (IRubyEditComponent* ruby = AsRubyEdit(&component)) ruby->SetInterpreterOff(true, true);
        },
    };
}
