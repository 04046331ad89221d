#include "ruby/CTimedEventMessageBox.h"

CString CTimedEventMessageBox::GetKindName() { return CString("MessageBox"); }

// PENDING(Ruby front panel): the box is shown and its answer reported to messageBoxFinished.
void CTimedEventMessageBox::Execute() {}
