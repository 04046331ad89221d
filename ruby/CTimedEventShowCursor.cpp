#include "ruby/CTimedEventShowCursor.h"

CString CTimedEventShowCursor::GetKindName() { return CString("ShowCursor"); }

// PENDING(Ruby front panel): the cursor is shown or hidden.
void CTimedEventShowCursor::Execute() {}
