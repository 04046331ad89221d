/*
 * The trigger's id and input do not matter, and the frame is looked up anew on each trigger;
 * without an engine the trigger is dropped.
 */
#include "components/io/system/CInstFullScreen.h"

#include "core/IComponentEngine.h"
#include "core/IStandaloneFrame.h"
#include "core/MainWindowNotifications.h"
#include "core/SynthWindowLink.h"

void CInstFullScreen::L2R_TriggerId(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    if (!engine) return;
    SynthWindowLink& window = engine->Window();
    if (IStandaloneFrame* frame = window.GetStandaloneFrame())
        frame->ToggleFullScreen();
    else
        SendMainWindowNotification(window.GetSchematicWindow(), kFullScreenNotification);
}
