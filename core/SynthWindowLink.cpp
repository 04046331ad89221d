/*
 * Passes the engine's requests on to the schematic window if there is one, ends mouse captures and
 * repaints the window at once. A repaint that may not happen now goes to the redraw queue instead.
 */
#include "core/SynthWindowLink.h"

#include <thread>

#include "core/CConnectorIn.h"
#include "core/CInst.h"
#include "core/CSynth.h"
#include "core/ISchematicWindow.h"
#include "core/IVstPlugin.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"

void SynthWindowLink::RecordStateChange(CInst& component, CStateData* before) {
    if (m_window) m_window->RecordStateChange(component, before);
}

void SynthWindowLink::CaptureMouse() {
    if (m_window) m_window->CaptureMouse();
}

void SynthWindowLink::ReleaseMouse() {
    if (m_window) m_window->ReleaseMouse();
}

void SynthWindowLink::ReleaseMouseCaptures() {
    SynthListenerRegistries& listeners = m_synth.Listeners();
    for (CInst* component : listeners.GetMouseCaptureComponents()) {
        // The cast gives null for a missing first input as well as for one of another type, and
        // such a component is skipped.
        if (auto* input = dynamic_cast<CConnectorIn*>(component->GetInputConnector(0)))
            input->R2L_ReleaseMouseCapture(component->NextTriggerId());
    }
    m_mouseCaptureHolder = nullptr;
    listeners.ClearMouseCaptureComponents();
}

void SynthWindowLink::RedrawWindowNow() {
    if (!m_window) return;
    // A host thread that changed the engine (a chunk, a program) must not paint, and nothing paints
    // under the audio mutex.
    if (std::this_thread::get_id() != m_windowThread || AudioMutex.IsHeldByCurrentThread()) {
        QueueRedraw(nullptr, Gdiplus::RectF(), false);
        return;
    }
    // Waiting is allowed here because the test above ruled out that this thread holds the audio
    // mutex.
    CSingleLock painting(&m_paintingMutex, true);
    if (!m_window->IsVisible()) return;
    m_window->RedrawNow();
    RefreshNavigatorAfterRepaint();
}
