/*
 * Sets the flag of the panel behind the View input, then asks for a redraw; without a panel
 * nothing happens.
 */
#include "ruby/CTimedEventSetShowInParent.h"

#include "modules/CInstModuleGui.h"
#include "ruby/CTimedEventSetViewSize.h"

CString CTimedEventSetShowInParent::GetKindName() { return CString("SetShowInParent"); }

void CTimedEventSetShowInParent::Execute() {
    CInstModuleGui* gui = ModuleGuiBehind(viewInput, triggerId);
    if (!gui) return;
    gui->m_shownInParent = show ? 1 : 0;
    RedrawWhenShown(*gui);
}
