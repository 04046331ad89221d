/*
 * Makes the value that kind selects and roots its holder.
 */
#include "ruby/CTimedEventCreateGlobalValue.h"

#include <ruby.h>

#include "ruby/Frame.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventCreateGlobalValue::GetKindName() { return CString("CreateGlobalValue"); }

void CTimedEventCreateGlobalValue::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    if (!holder) return;
    switch (kind) {
    case 0:
        *holder = rb_float_new(0.0);
        break;
    case 1:
        *holder = rb_ary_new();
        break;
    case 2:
        *holder = NewEmptyFrame(GetRubyInterpreterHost().GetClassObjects().frame);
        break;
    default:
        return;
    }
    // The collector keeps the address, not the value, so the holder must not move or die while
    // registered. An unknown kind returns before this.
    rb_gc_register_address(reinterpret_cast<VALUE*>(holder));
}
