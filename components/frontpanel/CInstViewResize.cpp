/*
 * Pulls a new size on a trigger, sets it on the module GUI found through the View input and then
 * requests repaints through both the GUI's own View input and the synth window, using one fresh
 * trigger id for the lookup, the pulls and the redraw.
 */
#include "components/frontpanel/CInstViewResize.h"

#include <cmath>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstModuleGui.h"

bool CInstViewResize::TriggersOnLinkChange(WORD) { return false; }

void CInstViewResize::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 3) return;
    const TriggerId id = NextTriggerId();
    CInstModuleGui* gui = CInstViewBase::R2L_GetView(id, 0);
    if (!gui) return;
    CConnectorIn* widthInput = InputAt(1);
    CConnectorIn* heightInput = InputAt(2);
    const float width = widthInput ? widthInput->R2L_GetFloat(id) : 0.0f;
    const float height = heightInput ? heightInput->R2L_GetFloat(id) : 0.0f;
    // A size that is no number would end up in the panel's record.
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    // The origin is carried over: a view at (2, 3) given width 20 and height 8 becomes (2, 3, 20,
    // 8).
    const Gdiplus::RectF current = gui->GetViewRect();
    gui->SetViewRect(false, Gdiplus::RectF(current.X, current.Y, width, height));
    // An enclosing panel repaints through the GUI's own View input.
    if (auto* guiInput = static_cast<CConnectorIn*>(gui->GetInputForLink(0))) guiInput->R2L_Redraw(id);
    IComponentEngine* synth = gui->GetEngine();
    CInstCustom* module = gui->GetParent();
    if (synth && module && AsModule(*module).AsComponent().IsInCurrentModule())
        synth->Window().QueueRedraw(nullptr, Gdiplus::RectF(), false);
}
