#pragma once
// The VST 2 effect object of one plug-in instance: it owns one engine holding the schematic read
// from the plug-in's appended data, answers the host's program, parameter, name, pin and state
// operations through the top module's preset manager, renders the host's blocks, and is the
// engine's IVstPlugin and owner.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/IVstPlugin.h"
#include "core/SynthOwnerInterface.h"
#include "platform/mfc/CString.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/win32/Sync.h"

class CArchive;
class CConnectorIn;
class CConnectorOut;
class CInstCustom;
class CInstPresetManager;
class CSynth;
class IEditorWindowFactory;

class CVst2Synth : public AudioEffectX, public IVstPlugin, public SynthOwnerInterface {
public:
    // The filter of the time-info request: PPQ position, tempo, bars and time signature.
    static constexpr VstInt32 kTimeInfoFilter = 0x2E03;

    // Reads the process-wide schematic stream (PluginSchematicStream) and consumes it; what the
    // reader raises goes on to the caller, the object then never having existed.
    CVst2Synth(audioMasterCallback host, VstInt32 programs, VstInt32 parameters);
    ~CVst2Synth() override;

    CSynth* GetSynth() const { return m_synth.get(); }
    CInstCustom* GetTopModule() const { return m_topModule; }
    CInstPresetManager* GetPresetManager() const;
    // The top module shows a front panel: the instance has an editor.
    bool HasFrontPanel() const;
    std::int32_t GetCategory() const { return m_category; }
    std::int32_t GetInitialDelay() const { return m_initialDelay; }
    const CString& GetUniqueIdText() const { return m_uniqueIdText; }
    bool IsOutputMuted() const { return m_outputMuted; }
    bool IsSuspended() const { return m_suspended; }
    std::size_t GetAudioInputPinCount() const { return m_audioInputs.size(); }
    std::size_t GetAudioOutputPinCount() const { return m_audioOutputs.size(); }

    // --- AudioEffect
    // The process-wide audio mutex; for an update, the engine's state mutex before it.
    CSyncObject* EngineLock(HostEntryLock kind) override;
    void close() override;
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    void process(float** inputs, float** outputs, VstInt32 frames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    VstInt32 getProgram() override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;

    // --- AudioEffectX
    VstInt32 processEvents(VstEvents* events) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstInt32 getPlugCategory() override { return m_category; }
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return m_version; }
    VstInt32 canDo(char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;
    VstInt32 getAutomationState() override { return 4; }

    // --- IVstPlugin
    std::int32_t GetVersion() override { return m_version; }
    void UnmuteOutput() override { m_outputMuted = false; }
    void MuteOutput() override { m_outputMuted = true; }
    void UpdateDisplay() override { updateDisplay(); }
    void ResizeEditor(CInst* frontPanel) override;
    void EditParameter(int parameter, bool begin) override;
    void AutomateParameter(int parameter, float value) override;
    void SendMidi(const MidiMessage& message) override;
    void SetLatency(int samples) override;

    // --- SynthOwnerInterface
    void OnModifiedChanged(bool /*modified*/) override {}

private:
    friend void ReadPluginHeader(CVst2Synth& plugin, CArchive& ar, const CString& libraryPath);

    // In the engine's lock order: the painting lock first, so that an entry never changes what
    // the editor's thread is painting or hit testing; then, for an update (a bracket inside an
    // entry takes the state mutex, which must not be waited for while the audio mutex is held),
    // the state mutex; then the audio mutex.
    class EntryLock final : public CSyncObject {
    public:
        EntryLock(CVst2Synth& plugin, bool update) : m_plugin(plugin), m_update(update) {}
        bool Lock(DWORD timeout = INFINITE) override;
        bool Unlock() override;

    private:
        CVst2Synth& m_plugin;
        bool m_update;
    };

    void ConnectPins();
    void ReadHostTimeInfo();
    void ProcessBlock(float** inputs, float** outputs, VstInt32 frames, bool replace);
    float** PrepareInputs(float** inputs, VstInt32 frames);
    float** PrepareOutputs(float** outputs, VstInt32 frames);
    void RenderSlice(float** inputs, float** outputs, VstInt32 start, VstInt32 length, bool replace);
    void DeliverMidiEvent(const VstMidiEvent& event);
    void AddPendingMidi(const VstMidiEvent& event);
    void DropFirstPendingMidi();
    // The block of the events the schematic sent, null when there are none; its events stay alive
    // until the next block is made.
    VstEvents* TakeOutgoingMidi();
    CString ParameterNameText(VstInt32 index);
    void UpdateSampleRate();

    std::unique_ptr<CSynth> m_synth;
    CInstCustom* m_topModule = nullptr;
    std::int16_t m_programs = 0;
    std::int16_t m_parameters = 0;
    CString m_uniqueIdText;
    CString m_effectName;
    CString m_vendor;
    std::int32_t m_version = 0;
    std::int32_t m_category = kPlugCategEffect;
    std::int32_t m_initialDelay = 0;
    bool m_suspended = true;
    bool m_allSoundOffPending = true;
    bool m_outputMuted = false;
    bool m_parameterGuard = false;
    bool m_lastPlaying = false;
    double m_cachedSampleRate = 0.0;
    double m_cachedTempo = 0.0;
    std::vector<CConnectorIn*> m_audioInputs;
    std::vector<CConnectorOut*> m_audioOutputs;
    // In arrival order from m_pendingFirst on; kept with room for the events of many blocks, so
    // the audio thread takes no memory for them.
    std::vector<VstMidiEvent> m_pendingMidi;
    std::size_t m_pendingFirst = 0;
    std::vector<VstMidiEvent> m_outgoingMidi;
    // The block handed to the host last and the events it points to; alive until the next send.
    std::vector<VstMidiEvent> m_sentMidi;
    std::vector<std::uint8_t> m_sentBlock;
    // Where the engine reads input channels and writes output channels the host did not pass.
    std::vector<float*> m_inputPointers;
    std::vector<float> m_silentInput;
    std::vector<float*> m_outputPointers;
    std::vector<std::vector<float>> m_scratchOutputs;
    VstSpeakerArrangement m_inputArrangement{};
    VstSpeakerArrangement m_outputArrangement{};
    EntryLock m_engineLock{*this, false};
    EntryLock m_updateLock{*this, true};
};
