#pragma once
// The engine's part that speaks to the plug-in object hosting it, when there is one: parameter
// edits and automation, latency, the editor's size. Each call does nothing without a wrapper,
// which the plug-in shell sets once before the engine runs.
class CInst;
class CSynth;
class IVstPlugin;

class SynthHostWrapper {
public:
    explicit SynthHostWrapper(CSynth& synth) : m_synth(synth) {}
    SynthHostWrapper(const SynthHostWrapper&) = delete;
    SynthHostWrapper& operator=(const SynthHostWrapper&) = delete;

    void SetPluginWrapper(IVstPlugin* wrapper) { m_wrapper = wrapper; }
    IVstPlugin* GetPluginWrapper() const { return m_wrapper; }
    void HostParameterEdit(int parameter, bool begin);
    void AutomateHostParameter(int parameter, float value);
    void NotifyLatencyChanged(int samples);
    // Only a top-level front panel sizes the host's editor.
    void OnModuleGuiResized(CInst* gui);

private:
    CSynth& m_synth;
    IVstPlugin* m_wrapper = nullptr;
};
