/*
 * Shows the cursor for any nonzero value, hides it for 0.
 */
#include "ruby/CTimedEventShowCursor.h"

#include "window/CWnd.h"

CString CTimedEventShowCursor::GetKindName() { return CString("ShowCursor"); }

void CTimedEventShowCursor::Execute() { ShowCursor(show ? TRUE : FALSE); }
