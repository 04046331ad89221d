/*
 * Checks the flag and the editing environment, then finds the main window through the engine. The
 * close message is posted, not sent, so this trigger returns without waiting for the window to
 * handle it.
 */
#include "components/io/system/CInstFocusMode.h"

#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/SynthWindowLink.h"
#include "platform/RunMode.h"
#include "window/CWnd.h"

void CInstFocusMode::L2R_TriggerId(TriggerId, WORD index) {
    IComponentEngine* engine = GetEngine();
    if (index != 0 || !engine || !FocusModeFlag.load() || !IsEditingEnvironment()) return;
    ISchematicWindow* window = engine->Window().GetSchematicWindow();
    const HWND main = window ? window->GetMainWindowHandle() : nullptr;
    if (CWnd* frame = main && IsWindow(main) ? CWnd::FromHandle(main) : nullptr) frame->PostMessage(WM_CLOSE);
}
