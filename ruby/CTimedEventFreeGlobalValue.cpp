/*
 * Unregisters the holder's address on the interpreter thread; the holder's stored value is left as
 * it was.
 */
#include "ruby/CTimedEventFreeGlobalValue.h"

#include <ruby.h>

#include "ruby/RubyInterpreterHost.h"

CString CTimedEventFreeGlobalValue::GetKindName() { return CString("FreeGlobalValue"); }

void CTimedEventFreeGlobalValue::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    if (holder) rb_gc_unregister_address(reinterpret_cast<VALUE*>(holder));
}
