/*
 * Resizes the panel behind a View input and requests redraws; its two helpers also serve
 * CTimedEventSetShowInParent.
 */
#include "ruby/CTimedEventSetViewSize.h"

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstModuleGui.h"

CString CTimedEventSetViewSize::GetKindName() { return CString("SetViewSize"); }

CInstModuleGui* ModuleGuiBehind(CConnectorBase* connector, std::uint32_t id) {
    // The cast gives null for a null connector too, so an unset View input ends as "no panel".
    auto* input = dynamic_cast<CConnectorIn*>(connector);
    return input ? input->R2L_GetView(id) : nullptr;
}

void RedrawWhenShown(CInstModuleGui& gui) {
    IComponentEngine* synth = gui.GetEngine();
    CInstCustom* owner = gui.GetParent();
    // The module owning the GUI must sit directly in the current module; one nested deeper queues
    // nothing.
    if (!synth || !owner || AsModule(*owner).AsComponent().GetParent() != synth->GetCurrentModule()) return;
    synth->Window().QueueRedraw(nullptr, Gdiplus::RectF(), false);
}

void CTimedEventSetViewSize::Execute() {
    CInstModuleGui* gui = ModuleGuiBehind(viewInput, triggerId);
    if (!gui) return;
    // Starting from the present rectangle keeps its X and Y.
    Gdiplus::RectF rect = gui->GetViewRect();
    rect.Width = width;
    rect.Height = height;
    gui->SetViewRect(false, rect);
    if (auto* input = dynamic_cast<CConnectorIn*>(gui->GetInputForLink(0))) input->R2L_Redraw(triggerId);
    RedrawWhenShown(*gui);
}
