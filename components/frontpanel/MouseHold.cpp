#include "components/frontpanel/MouseHold.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/ComponentEnvironment.h"
#include "core/SynthListenerRegistries.h"
#include "window/CWnd.h"

MouseHold::~MouseHold() {
    if (CSynth* synth = m_owner.GetSynth()) {
        if (SynthMouseCaptureHolder(*synth) == &m_owner) SynthSetMouseCaptureHolder(*synth, nullptr);
        SynthRegistries(*synth).RemoveMouseCaptureComponent(&m_owner);
    }
    ShowHiddenCursor();
}

CConnectorIn* MouseHold::RouteInput() const { return AsInput(m_owner.GetInputConnector(0)); }

void MouseHold::Take() {
    if (CSynth* synth = m_owner.GetSynth()) {
        SynthSetMouseCaptureHolder(*synth, &m_owner);
        SynthRegistries(*synth).AddMouseCaptureComponent(&m_owner);
    }
    if (CConnectorIn* input = RouteInput()) input->R2L_SetMouseCapture(m_owner.NextTriggerId());
}

void MouseHold::GiveUp() {
    if (CSynth* synth = m_owner.GetSynth()) {
        SynthSetMouseCaptureHolder(*synth, nullptr);
        SynthRegistries(*synth).RemoveMouseCaptureComponent(&m_owner);
    }
    if (CConnectorIn* input = RouteInput()) input->R2L_ReleaseMouseCapture(m_owner.NextTriggerId());
}

bool MouseHold::Holds() {
    CSynth* synth = m_owner.GetSynth();
    if (!synth) return false;
    const auto& listed = SynthRegistries(*synth).GetMouseCaptureComponents();
    return SynthMouseCaptureHolder(*synth) == &m_owner || std::find(listed.begin(), listed.end(), &m_owner) != listed.end();
}

void MouseHold::HideCursor() {
    if (m_cursorHidden) return;
    ShowCursor(FALSE);
    m_cursorHidden = true;
}

void MouseHold::ShowHiddenCursor() {
    if (!m_cursorHidden) return;
    ShowCursor(TRUE);
    m_cursorHidden = false;
}
