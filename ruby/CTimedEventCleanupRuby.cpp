/*
 * Releases a component's Ruby values on the interpreter thread, by running or, when flagged for
 * deletion there, in the destructor.
 */
#include "ruby/CTimedEventCleanupRuby.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventCleanupRuby::GetKindName() { return CString("CleanupRuby"); }

void CTimedEventCleanupRuby::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    ruby->ReleaseRubyValues();
}

CTimedEventCleanupRuby::~CTimedEventCleanupRuby() {
    // Deletion on another thread releases nothing.
    if (!deleteOnRubyThread || !IsOnRubyThread()) return;
    if (IRubyEditComponent* ruby = AsRubyEdit(GetTarget())) ruby->ReleaseRubyValues();
}
