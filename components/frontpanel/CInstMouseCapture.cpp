/*
 * Takes or gives up the mouse on triggers and relays mouse messages to output 0. m_capturing links
 * the two: L2R_TriggerId sets it, Release clears it, and L2R_MouseEvent rewrites codes while it is
 * set. Stop and input 2 share Release, so both give up the window capture and the hold together.
 */
#include "components/frontpanel/CInstMouseCapture.h"

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "window/CWnd.h"

CInstMouseCapture::CInstMouseCapture(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    RegisterWithModule();
}

CInstMouseCapture::~CInstMouseCapture() { UnregisterFromModule(); }

void CInstMouseCapture::Stop() {
    if (m_capturing || m_hold.Holds()) Release();
    CInst::Stop();
}

void CInstMouseCapture::Release() {
    ReleaseCapture();
    m_hold.GiveUp();
    m_capturing = false;
}

void CInstMouseCapture::L2R_TriggerId(TriggerId id, WORD index) {
    // One last id serves all inputs: a trigger that reaches inputs 1 and 2 with the same id acts
    // just for the first to arrive.
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_lastId)) return;
    if (index == 1) {
        m_capturing = true;
        if (IComponentEngine* synth = GetEngine())
            if (ISchematicWindow* window = synth->Window().GetSchematicWindow()) window->CaptureMouse();
        m_hold.Take();
    } else if (index == 2) {
        Release();
    }
}

void CInstMouseCapture::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (!message) return;
    if (m_capturing) {
        // Rewritten in the caller's message, so the sender finds the plain code there afterwards.
        if (message->code == MouseMessage::MoveCaptured) message->code = MouseMessage::Move;
        else if (message->code == MouseMessage::LeftUpCaptured) message->code = MouseMessage::LeftUp;
    }
    if (CConnectorOut* output = OutputAt(0)) output->L2R_MouseEvent(id, message);
}
