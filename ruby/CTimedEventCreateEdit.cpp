/*
 * Hands the edit request to the component's view, if there is one.
 */
#include "ruby/CTimedEventCreateEdit.h"

#include "platform/gdiplus/Font.h"
#include "ruby/CInstRubyEdit.h"

CTimedEventCreateEdit::CTimedEventCreateEdit(CInst* target) : CTimedEventBase(target, 0.0) {}
// Defined here because deleting the font needs the complete Font type.
CTimedEventCreateEdit::~CTimedEventCreateEdit() = default;

CString CTimedEventCreateEdit::GetKindName() { return CString("CreateEdit"); }

void CTimedEventCreateEdit::Execute() {
    if (component) component->GetView().ShowInPlaceEdit(*this);
}
