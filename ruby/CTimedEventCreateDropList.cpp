#include "ruby/CTimedEventCreateDropList.h"

CString CTimedEventCreateDropList::GetKindName() { return CString("CreateDropList"); }

// PENDING(Ruby front panel): the drop list opens at the point.
void CTimedEventCreateDropList::Execute() {}
