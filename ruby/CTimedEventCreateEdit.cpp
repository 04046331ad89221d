#include "ruby/CTimedEventCreateEdit.h"

#include "platform/gdiplus/Font.h"

CTimedEventCreateEdit::CTimedEventCreateEdit(CInst* target) : CTimedEventBase(target, 0.0) {}
CTimedEventCreateEdit::~CTimedEventCreateEdit() = default;

CString CTimedEventCreateEdit::GetKindName() { return CString("CreateEdit"); }

// PENDING(Ruby front panel): the in-place edit opens over the view's area.
void CTimedEventCreateEdit::Execute() {}
