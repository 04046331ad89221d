/*
 * Hands the request to the component's view; without a component nothing happens.
 */
#include "ruby/CTimedEventCreateDropList.h"

#include "ruby/CInstRubyEdit.h"

CString CTimedEventCreateDropList::GetKindName() { return CString("CreateDropList"); }

void CTimedEventCreateDropList::Execute() {
    if (component) component->GetView().ShowDropList(*this);
}
