/*
 * Keeps three records of a mouse capture in step: the engine window's single holder, the engine's
 * list of capturing components, and the route up the owner's input 0. Take sets all three and
 * GiveUp clears them, each skipping the engine part when the owner has no engine and the route
 * part when input 0 is not connected. The cursor is tracked separately by one flag, so hiding and
 * showing it do not depend on the capture.
 */
#include "components/frontpanel/MouseHold.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "window/CWnd.h"

// The owner is still called here, so its CInst part must be alive. A hold that is a member of a
// class derived from CInst meets this, since members are destroyed before the base class.
MouseHold::~MouseHold() {
    if (IComponentEngine* synth = m_owner.GetEngine()) {
        // The holder is cleared only if it is this owner; another component may have taken the
        // mouse since, and its hold must survive.
        if (synth->Window().GetMouseCaptureHolder() == &m_owner) synth->Window().SetMouseCaptureHolder(nullptr);
        synth->Listeners().RemoveMouseCaptureComponent(&m_owner);
    }
    // Stands outside the engine test, because the cursor has to come back even when the owner no
    // longer has an engine.
    ShowHiddenCursor();
}

// Looked up on each call and not stored, so a connector changed between Take and GiveUp is never
// reached through an old pointer.
CConnectorIn* MouseHold::RouteInput() const { return AsInput(m_owner.GetInputConnector(0)); }

// The engine knows the holder and has it listed before the request goes up the route, so
// components reached by that request already find the capture in place.
void MouseHold::Take() {
    if (IComponentEngine* synth = m_owner.GetEngine()) {
        synth->Window().SetMouseCaptureHolder(&m_owner);
        synth->Listeners().AddMouseCaptureComponent(&m_owner);
    }
    if (CConnectorIn* input = RouteInput()) input->R2L_SetMouseCapture(m_owner.NextTriggerId());
}

// Follows the same order as Take: engine first, then the route, with a fresh id for the release.
void MouseHold::GiveUp() {
    if (IComponentEngine* synth = m_owner.GetEngine()) {
        synth->Window().SetMouseCaptureHolder(nullptr);
        synth->Listeners().RemoveMouseCaptureComponent(&m_owner);
    }
    if (CConnectorIn* input = RouteInput()) input->R2L_ReleaseMouseCapture(m_owner.NextTriggerId());
}

// Either record is enough: an owner that is no longer the window's holder but is still listed
// counts as holding. Without an engine the answer is false.
bool MouseHold::Holds() {
    IComponentEngine* synth = m_owner.GetEngine();
    if (!synth) return false;
    const auto& listed = synth->Listeners().GetMouseCaptureComponents();
    return synth->Window().GetMouseCaptureHolder() == &m_owner || std::find(listed.begin(), listed.end(), &m_owner) != listed.end();
}

// ShowCursor does not set a state, it moves a display counter: the pointer shows while the counter
// is 0 or more. Two hides would need two shows, so the flag lets through one call and its one
// counterpart.
void MouseHold::HideCursor() {
    if (m_cursorHidden) return;
    ShowCursor(FALSE);
    m_cursorHidden = true;
}

void MouseHold::ShowHiddenCursor() {
    // Without this test a show with no matching hide would raise the counter above its normal
    // level, and a later hide elsewhere would leave the pointer visible.
    if (!m_cursorHidden) return;
    ShowCursor(TRUE);
    m_cursorHidden = false;
}
