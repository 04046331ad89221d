/*
 * Keeps a mode going in which the release, not the press, does the work. Release and Cursor make
 * the same hit test in the same order (empty space, source, non-module, module), so the cursor and
 * help text foretell what a click will do; a change to one needs the same change in the other. The
 * source is held by the modifier, and ending the mode clears it.
 */
#include "editor/gestures/SyncModeGesture.h"

#include "editor/CSchematicWnd.h"

using Gdiplus::PointF;

void SyncModeGesture::Press(POINT point, UINT flags) {
    (void)point, (void)flags;
    Window().GetGestures().ShowUnderWay();
    Window().RedrawNow();
}

void SyncModeGesture::Release(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    InstHandle hit(nullptr);
    if (!modifier.HitTestComponent(window.SchematicPointOf(point), hit) || hit == modifier.GetSyncSource()) return Finish();
    // A click on a component that is no module changes nothing and leaves the mode running.
    if (!hit.IsEnterableModule()) return;
    // The toggle takes no argument, so the clicked module is made the selection first.
    modifier.SetSelection({hit});
    window.ToggleSyncWithSource();
    window.RedrawNow();
}

LPCSTR SyncModeGesture::Cursor(POINT point, CString& helpBody) const {
    const CSchematicModifier& modifier = Window().GetModifier();
    InstHandle hit(nullptr);
    if (!modifier.HitTestComponent(Window().SchematicPointOf(point), hit)) {
        helpBody = "Click modules to synchronise them with the source module; click here, on the source or press Esc to finish";
        return IDC_ARROW;
    }
    if (hit == modifier.GetSyncSource()) {
        helpBody = "The source module: click it to finish synchronising";
        return IDC_ARROW;
    }
    if (!hit.IsEnterableModule()) {
        helpBody = "Only modules can be synchronised";
        return IDC_NO;
    }
    helpBody = hit.IsSyncedWith(modifier.GetSyncSource()) ? "Click to stop synchronising this module with the source"
                                                          : "Click to synchronise this module with the source";
    return IDC_HAND;
}

// Only the source is cleared here; ending the gesture and repainting belong to Finish, which runs
// while the window still holds it.
void SyncModeGesture::Cancel() { Window().GetModifier().SetSyncSource(InstHandle(nullptr)); }

void SyncModeGesture::Finish() {
    Window().GetModifier().SetSyncSource(InstHandle(nullptr));
    Window().GetGestures().End();
    Window().RedrawNow();
}
