#include "ruby/CTimedEventSetShowInParent.h"

CString CTimedEventSetShowInParent::GetKindName() { return CString("SetShowInParent"); }

// PENDING(Ruby front panel): the module GUI behind the input takes the flag, and the window
// redraws when its module is shown.
void CTimedEventSetShowInParent::Execute() {}
