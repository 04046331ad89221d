#include "ruby/CTimedEventSetViewSize.h"

CString CTimedEventSetViewSize::GetKindName() { return CString("SetViewSize"); }

// PENDING(Ruby front panel): the module GUI behind the input takes the size, redraws, and the
// window redraws when its module is shown.
void CTimedEventSetViewSize::Execute() {}
