/*
 * Passes parameter edits, automation and latency from the engine to the plug-in object, and routes
 * a front panel's new size to the window that shows it: the schematic window, the host's editor or
 * the standalone frame.
 */
#include "core/SynthHostWrapper.h"

#include "core/CInst.h"
#include "core/CSynth.h"
#include "core/IModule.h"
#include "core/IStandaloneFrame.h"
#include "core/IVstPlugin.h"
#include "core/MainWindowNotifications.h"
#include "core/SynthWindowLink.h"
#include "platform/RunMode.h"

void SynthHostWrapper::HostParameterEdit(int parameter, bool begin) {
    if (m_wrapper) m_wrapper->EditParameter(parameter, begin);
}

void SynthHostWrapper::AutomateHostParameter(int parameter, float value) {
    if (m_wrapper) m_wrapper->AutomateParameter(parameter, value);
}

void SynthHostWrapper::NotifyLatencyChanged(int samples) {
    if (m_wrapper) m_wrapper->SetLatency(samples);
}

void SynthHostWrapper::OnModuleGuiResized(CInst* gui) {
    if (!gui || !gui->GetParent()) return;
    CInstCustom* module = gui->GetParent();
    // The panel belongs to module; holder is the module one level further out, and comparing it
    // tells whether this panel is the one on show.
    CInstCustom* holder = AsModule(*module).AsComponent().GetParent();
    // In focus mode the editor shows the panel of a module of the module on view, alone.
    if (FocusModeFlag.load()) {
        if (holder == m_synth.GetCurrentModule())
            SendMainWindowNotification(m_synth.Window().GetSchematicWindow(), kZoomOrPanelSizeNotification, 0, 1);
        return;
    }
    if (holder != m_synth.GetRootModule()) return;
    // The standalone frame is told only when there is no plug-in object.
    if (m_wrapper)
        m_wrapper->ResizeEditor(gui);
    else if (IStandaloneFrame* frame = m_synth.Window().GetStandaloneFrame())
        frame->OnModuleGuiResized(gui);
}
