#include "core/SynthHostWrapper.h"

#include "core/CInst.h"
#include "core/CSynth.h"
#include "core/IModule.h"
#include "core/IVstPlugin.h"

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
    if (AsModule(*module).AsComponent().GetParent() != m_synth.GetRootModule()) return;
    if (m_wrapper) m_wrapper->ResizeEditor(gui);
}
