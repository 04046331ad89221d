/*
 * Presents an engine and its top module to a VST2 host as one effect. The constructor takes the
 * waiting schematic stream from the process state, reads the plug-in from it, connects the top
 * module's connectors to the host's audio and MIDI and ends in the suspended state, which resume()
 * leaves. Host calls for parameters, programs and chunks go to the top module's preset manager,
 * with placeholder answers when there is none. AudioMutex covers the replacement of the engine
 * pointer and changes of the channel counts, and m_parameterGuard stops a parameter change from
 * running in a circle between host and schematic.
 */
#include "plugin/CVst2Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventQueue.h"
#include "core/ISchematicWindow.h"
#include "core/PlaybackInfo.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthSampleClock.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "core/ValueConversion.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "platform/FileUtils.h"
#include "platform/MidiMessage.h"
#include "plugin/CVst2Editor.h"
#include "plugin/PluginHeader.h"
#include "plugin/PluginProcessState.h"
#include "plugin/SchematicStreamArchive.h"
#include "plugin/hostinfo/CInstVstHostInfo.h"
#include "plugin/presets/CInstPresetManager.h"

namespace {

constexpr ConnectorTypeId kMidiConnector = 4;
constexpr ConnectorTypeId kMonoConnector = 6;
constexpr ConnectorTypeId kStreamConnector = 39;
// Program names: the interface's 24 characters in a buffer the plug-in clears first.
constexpr std::size_t kProgramNameBuffer = kVstMaxProgNameLen + 1;
// Parameter names, labels and display texts: what the interface gives them, not more.
constexpr std::size_t kParameterTextBuffer = kVstMaxParamStrLen + 1;

// The host's record never shows a count below 1: no programs or parameters (0, or a negative
// count in a damaged header) show as one.
VstInt32 RecordCount(VstInt32 stored) { return stored > 0 ? stored : 1; }

// A port list shorter than the connector list, or a null entry in it, gives an empty label.
CString PortLabel(const std::vector<CInstAllIn*>& ports, std::size_t i) {
    return i < ports.size() && ports[i] ? ports[i]->GetLabel() : CString();
}
CString PortLabel(const std::vector<CInstAllOut*>& ports, std::size_t i) {
    return i < ports.size() && ports[i] ? ports[i]->GetLabel() : CString();
}

}  // namespace

CVst2Synth::CVst2Synth(audioMasterCallback host, VstInt32 programs, VstInt32 parameters)
    : AudioEffectX(host, RecordCount(programs), RecordCount(parameters)) {
    // The MIDI of as many events as one dispatch runs, both ways, without new memory per block.
    m_pendingMidi.reserve(CTimedEventQueue::kEventLimit);
    m_outgoingMidi.reserve(CTimedEventQueue::kEventLimit);
    m_sentMidi.reserve(CTimedEventQueue::kEventLimit);
    m_sentBlock.reserve(VstEventsBlockSize(CTimedEventQueue::kEventLimit));
    try {
        {
            PluginProcessState& state = GetPluginProcessState();
            // Held until the header is read, so an instance made on another thread under this
            // mutex cannot take or replace the stream meanwhile. It is recursive, so code reached
            // from the read may lock it again.
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            if (!state.schematicStream) throw CString("File corrupted!");
            // The stream is consumed whether or not the header reads.
            std::unique_ptr<CMemFile> stream = std::move(state.schematicStream);
            // Emptied as it is taken, so the next instance does not inherit this path. An empty
            // source makes the module's own path stand in for it.
            const CString source = std::exchange(state.schematicSource, CString());
            SchematicStreamArchive archive(*stream);
            ReadPluginHeader(*this, archive.GetArchive(), source.IsEmpty() ? GetOwnModulePath() : source);
        }
        // Uses m_synth and m_topModule without a test, so it can run only after the header read
        // has set them.
        ConnectPins();
        CSynth& synth = *m_synth;
        // The loaded callbacks run before the loading mark is cleared, so they still see the
        // engine in the state the read left it in. The list is emptied afterwards, so that its
        // entries are not run a second time.
        synth.Listeners().RunOnLoaded();
        synth.Listeners().ClearLoadedComponents();
        synth.Session().SetLoading(false);
        synth.Session().SetGuiLayoutTriggers(true);
        synth.GetBitmapPool().PurgeUnreferenced(true);

        CInstPresetManager* manager = GetPresetManager();
        if (manager) manager->BuildParameterMap();
        // The suspension is lifted directly before the explicit rebuild, after the pins and the
        // parameter map are in place, so the code is built from the finished schematic.
        synth.SetRecompileSuspended(false);
        synth.RebuildStreamCode();
        synth.Listeners().NotifyAfterLoad();
        canProcessReplacing(true);
        // Program 0 is selected only after the rebuild and the after-load notice. A plug-in
        // without programs keeps the values it was loaded with.
        if (manager && m_programs > 0) {
            manager->SelectProgram(0, true, false);
            synth.Window().QueueRedraw(m_topModule, Gdiplus::RectF(), false);
        }

        // Cleared before the calls and terminated after them: a host that writes nothing gives an
        // empty string, and one that fills all the bytes without a terminator loses the last
        // character.
        char product[kVstMaxProductStrLen] = {};
        char vendor[kVstMaxVendorStrLen] = {};
        getHostProductString(product);
        getHostVendorString(vendor);
        product[sizeof(product) - 1] = 0;
        vendor[sizeof(vendor) - 1] = 0;
        CInstVstHostInfo::SetHostInfo(product, vendor, getHostVendorVersion());
        // Without a front panel no editor is set, and ResizeEditor then returns at its first test.
        if (HasFrontPanel()) setEditor(std::make_unique<CVst2Editor>(this, &synth, m_topModule));

        synth.LowerUpdateDepth();
        programsAreChunks(true);
        UpdateSampleRate();
        // SetLatency may have recorded a value while the schematic was loading; the host is told
        // it here, at the end of the load.
        setInitialDelay(m_initialDelay);
        synth.Midi().OpenAttachedMidiDevices();
        // The same state that suspend() leaves. The first resume() finds m_suspended set and
        // starts the event queue.
        m_suspended = true;
        m_allSoundOffPending = true;
        synth.GetTimedEventQueue().SetAudioRunning(false);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the engine is
        // taken down here the same way: detached under the audio mutex, destroyed after its
        // release. When the read failed before an engine was made, there is nothing to do.
        if (m_synth) {
            // Components made by a failed read are gone; their entries must not be run.
            m_synth->Listeners().ClearLoadedComponents();
            CSingleLock audio(&AudioMutex, true);
            std::unique_ptr<CSynth> synth = std::move(m_synth);
            audio.Unlock();
            synth.reset();
        }
        throw;
    }
}

// The order matters: first the GUI timer stops, so no tick reaches a half-destroyed editor, then
// the editor goes, then the engine.
CVst2Synth::~CVst2Synth() {
    if (auto* editor = dynamic_cast<CVst2Editor*>(getEditor()))
        if (IEditorWindow* window = editor->GetWindow()) window->StopGuiTimer();
    // The editor unregisters its window from the engine before the engine goes.
    DeleteEditor();
    std::unique_ptr<CSynth> synth;
    {
        // Only the pointer is moved under the mutex, so it does not change under a thread that
        // works with the engine while holding it. The destruction itself may take long and runs
        // after the release, so others waiting for AudioMutex are not held up by it.
        CSingleLock audio(&AudioMutex, true);
        synth = std::move(m_synth);
    }
    synth.reset();
    m_topModule = nullptr;
}

// A displayed properties panel does not count: a module that shows nothing else gets no editor.
bool CVst2Synth::HasFrontPanel() const {
    const CInstModuleGui* panel = m_topModule ? m_topModule->GetDisplayedPanel() : nullptr;
    return panel && !panel->IsPropertiesPanel();
}

// Null is a normal result, for a plug-in without a top module or without a manager, so each caller
// must test it.
CInstPresetManager* CVst2Synth::GetPresetManager() const {
    return m_topModule ? m_topModule->PresetManager() : nullptr;
}

// Registers the connectors in index order, and that order makes the host's pin numbers. With the
// connectors MIDI, mono, stream the host gets two audio inputs: pin 0 is connector 1 and pin 1 is
// connector 2, while connector 0 goes to the MIDI side. Connectors of other types are passed over.
void CVst2Synth::ConnectPins() {
    CInstCustom& top = *m_topModule;
    CSynth& synth = *m_synth;
    for (std::size_t i = 0; i < top.GetInputCount(); ++i) {
        auto* pin = static_cast<CConnectorIn*>(top.GetInputForLink(static_cast<std::int16_t>(i)));
        if (!pin) continue;
        // The host exchanges plain audio channels, so a stream connector is made mono first. Its
        // type is read again below, which is what lets the converted connector count as an audio
        // pin.
        if (pin->GetType() == kStreamConnector) top.SetInputType(static_cast<int>(i), kMonoConnector);
        const CString label = PortLabel(top.GetInputPorts(), i);
        if (pin->GetType() == kMonoConnector) {
            m_audioInputs.push_back(pin);
            synth.HostAudio().ConnectHostAudioInput(pin, label);
        } else if (pin->GetType() == kMidiConnector) {
            synth.Midi().ConnectHostMidiInput(pin, label);
        }
    }
    for (std::size_t i = 0; i < top.GetOutputCount(); ++i) {
        auto* pin = static_cast<CConnectorOut*>(top.GetOutputForLink(static_cast<std::int16_t>(i)));
        if (!pin) continue;
        if (pin->GetType() == kStreamConnector) top.SetOutputType(static_cast<int>(i), kMonoConnector);
        const CString label = PortLabel(top.GetOutputPorts(), i);
        if (pin->GetType() == kMonoConnector) {
            m_audioOutputs.push_back(pin);
            synth.HostAudio().ConnectHostAudioOutput(pin, label);
        } else if (pin->GetType() == kMidiConnector) {
            synth.Midi().ConnectHostMidiOutput(pin, label);
        }
    }
    setNumInputs(static_cast<VstInt32>(m_audioInputs.size()));
    setNumOutputs(static_cast<VstInt32>(m_audioOutputs.size()));
    // The engine's output buffer count must match the number of outputs the host was told;
    // setSpeakerArrangement changes the two together as well.
    synth.HostAudio().SetVstOutputBufferCount(static_cast<int>(m_audioOutputs.size()));
}

void CVst2Synth::UpdateSampleRate() {
    // The engine is given a rate only when it differs from the last one passed on, so a repeated
    // resume() costs nothing here.
    if (!m_synth || getSampleRate() == m_cachedSampleRate) return;
    m_synth->Clock().SetSampleRate(getSampleRate(), false);
    m_cachedSampleRate = getSampleRate();
}

CSyncObject* CVst2Synth::EngineLock(HostEntryLock kind) {
    return kind == HostEntryLock::EngineUpdate ? &m_updateLock : &m_engineLock;
}

// Takes the painting lock, then the state mutex for update entries, then the audio mutex; code
// that takes several of them must keep this order or risk a deadlock. On a failure those already
// taken are released in reverse. The timeout counts for each lock anew, so 100 ms may become
// nearly 300 ms in all. Without an engine only the audio mutex is taken.
bool CVst2Synth::EntryLock::Lock(DWORD timeout) {
    CSynth* synth = m_plugin.m_synth.get();
    CSyncObject* painting = synth ? &synth->Window().PaintingLock() : nullptr;
    CSyncObject* state = synth && m_update ? &synth->StateMutex() : nullptr;
    if (painting && !painting->Lock(timeout)) return false;
    // A state mutex implies a painting lock, since both come from the same engine, so painting
    // needs no test here.
    if (state && !state->Lock(timeout)) {
        painting->Unlock();
        return false;
    }
    if (AudioMutex.Lock(timeout)) return true;
    if (state) state->Unlock();
    if (painting) painting->Unlock();
    return false;
}

// The engine is the same from an entry's Lock to its Unlock: only the destructor, which no entry
// runs beside, takes it away.
bool CVst2Synth::EntryLock::Unlock() {
    // Fails when this thread does not hold the audio mutex, and then leaves the other two alone.
    // Otherwise the locks go in the reverse of the order taken.
    if (!AudioMutex.Unlock()) return false;
    CSynth* synth = m_plugin.m_synth.get();
    if (synth && m_update) synth->StateMutex().Unlock();
    if (synth) synth->Window().PaintingLock().Unlock();
    return true;
}

// --- Lifecycle

void CVst2Synth::close() {
    // Only announces the end; the engine itself lives on until the destructor.
    if (m_synth) m_synth->NotifyAboutToClose();
}

void CVst2Synth::suspend() {
    m_suspended = true;
    // Only noted here, not sent: suspend() itself produces no MIDI or audio.
    m_allSoundOffPending = true;
    if (m_synth) m_synth->GetTimedEventQueue().SetAudioRunning(false);
}

void CVst2Synth::resume() {
    AudioEffectX::resume();
    // A host may call resume() twice in a row; the second call does not start the queue again.
    if (m_suspended) {
        m_suspended = false;
        if (m_synth) m_synth->GetTimedEventQueue().SetAudioRunning(true);
    }
    UpdateSampleRate();
}

// The engine is not touched here. The new rate reaches it through UpdateSampleRate, for example at
// the next resume().
void CVst2Synth::setSampleRate(float rate) { AudioEffectX::setSampleRate(rate); }

// --- Parameters

void CVst2Synth::setParameter(VstInt32 index, float value) {
    // The interface's values lie in [0, 1]; beyond it they reach the audio as they are.
    if (std::isnan(value) || !m_topModule || m_parameterGuard) return;
    // While this is set, a setParameter or AutomateParameter reached from the manager returns at
    // once, so the host's change is not reported back to it.
    const FlagScope guard(&m_parameterGuard, true);
    // A value of 1.5 becomes 1.0 and -0.2 becomes 0.0. NaN had to be refused earlier, because
    // std::clamp returns it unchanged.
    if (CInstPresetManager* manager = GetPresetManager()) manager->SetParameter(index, std::clamp(value, 0.0f, 1.0f));
}

float CVst2Synth::getParameter(VstInt32 index) {
    CInstPresetManager* manager = GetPresetManager();
    return manager ? manager->GetParameter(index) : 0.0f;
}

void CVst2Synth::AutomateParameter(int parameter, float value) {
    // The guard is shared with the host's entries, which hold the audio mutex.
    CSingleLock audio(&AudioMutex, true);
    if (m_parameterGuard) return;
    const FlagScope guard(&m_parameterGuard, true);
    // setParameter sees the guard: the change does not go back into the schematic.
    setParameterAutomated(parameter, value);
}

// Each begin needs its end: the host takes the automated values between the two as one gesture of
// the user.
void CVst2Synth::EditParameter(int parameter, bool begin) {
    if (begin) beginEdit(parameter);
    else endEdit(parameter);
}

bool CVst2Synth::canParameterBeAutomated(VstInt32 index) {
    CInstPresetManager* manager = GetPresetManager();
    return index >= 0 && manager && index < manager->GetParameterCount();
}

// Goes through setParameter, so its limits and guard hold here too: a text read as 2.5 sets 1.0. A
// null text changes nothing and still returns true, since hosts use it to ask whether text input
// is supported.
bool CVst2Synth::string2parameter(VstInt32 index, char* text) {
    if (text) setParameter(index, LeadingDecimalFloat(text));
    return true;
}

CString CVst2Synth::ParameterNameText(VstInt32 index) {
    CInstPresetManager* manager = GetPresetManager();
    return manager ? manager->GetParameterName(index) : CString("<no parameters>");
}

void CVst2Synth::getParameterName(VstInt32 index, char* text) {
    CopyToHostBuffer(text, kParameterTextBuffer, ParameterNameText(index).GetString());
}

void CVst2Synth::getParameterLabel(VstInt32 index, char* label) {
    CInstPresetManager* manager = GetPresetManager();
    CopyToHostBuffer(label, kParameterTextBuffer,
                     manager ? manager->GetParameterLabel(index).GetString() : "<no parameters>");
}

void CVst2Synth::getParameterDisplay(VstInt32 index, char* text) {
    CInstPresetManager* manager = GetPresetManager();
    CopyToHostBuffer(text, kParameterTextBuffer, manager ? manager->GetParameterDisplay(index).GetString() : "0.0");
}

bool CVst2Synth::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
    if (!properties) return false;
    // Cleared first, so the fields for integer ranges and categories stay zero; the one flag set
    // below declares float steps only. A step of 0.01 crosses the range in 100 steps, the small
    // one in 1000.
    std::memset(properties, 0, sizeof(*properties));
    properties->stepFloat = 0.01f;
    properties->smallStepFloat = 0.001f;
    properties->largeStepFloat = 0.01f;
    properties->flags = kVstParameterUsesFloatStep;
    const CString name = ParameterNameText(index);
    // An empty name leaves both labels as the empty strings the clearing made, and the call still
    // succeeds.
    if (!name.IsEmpty()) {
        CopyToHostBuffer(properties->label, sizeof(properties->label), name.GetString());
        CopyToHostBuffer(properties->shortLabel, sizeof(properties->shortLabel), name.GetString());
    }
    return true;
}

// --- Programs and chunks

VstInt32 CVst2Synth::getProgram() {
    CInstPresetManager* manager = GetPresetManager();
    return manager && m_programs > 0 ? manager->GetCurrentProgram() : 0;
}

void CVst2Synth::setProgram(VstInt32 program) {
    CInstPresetManager* manager = GetPresetManager();
    if (!manager || m_programs <= 0) return;
    manager->SelectProgram(program, true, false);
    // The redraw is only queued, so the host's thread does not paint inside this call.
    if (m_synth) m_synth->Window().QueueRedraw(m_topModule, Gdiplus::RectF(), false);
}

void CVst2Synth::setProgramName(char* name) {
    CInstPresetManager* manager = GetPresetManager();
    if (manager && m_programs > 0 && name) manager->SetCurrentProgramName(name, true);
}

void CVst2Synth::getProgramName(char* name) {
    if (!name) return;
    CInstPresetManager* manager = GetPresetManager();
    const CString text = manager && m_programs > 0 ? manager->GetCurrentProgramName() : CString("<no programs>");
    std::memset(name, 0, kProgramNameBuffer);
    CopyToHostBuffer(name, kProgramNameBuffer, text.GetString());
}

bool CVst2Synth::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (!text) return false;
    CInstPresetManager* manager = GetPresetManager();
    const bool served = manager && m_programs > 0;
    const CString name = served ? manager->GetProgramName(index) : CString("<no programs>");
    std::memset(text, 0, kProgramNameBuffer);
    CopyToHostBuffer(text, kProgramNameBuffer, name.GetString());
    // The text is filled in either case; the result alone tells whether the index exists. With 3
    // programs, index 2 returns true and index 3 returns false.
    return served && index >= 0 && index < m_programs;
}

// Returns the size in bytes, 0 for no chunk. The host reads through *data after the call has
// returned, so the memory the manager puts there must outlive it.
VstInt32 CVst2Synth::getChunk(void** data, bool isPreset) {
    CInstPresetManager* manager = GetPresetManager();
    if (!manager || m_programs <= 0 || !data) return 0;
    return manager->GetChunk(data, isPreset);
}

VstInt32 CVst2Synth::setChunk(void* data, VstInt32 size, bool isPreset) {
    CInstPresetManager* manager = GetPresetManager();
    // A null pointer is let through only with size 0; the manager then decides about the empty
    // chunk.
    if (!manager || (!data && size > 0) || size < 0) return 0;
    return manager->SetChunk(data, size, isPreset) ? 1 : 0;
}

// --- Names and capabilities

bool CVst2Synth::getEffectName(char* name) {
    if (m_effectName.IsEmpty()) return false;
    CopyToHostBuffer(name, kVstMaxEffectNameLen, m_effectName.GetString());
    return true;
}

bool CVst2Synth::getVendorString(char* text) {
    if (m_vendor.IsEmpty()) return false;
    CopyToHostBuffer(text, kVstMaxVendorStrLen, m_vendor.GetString());
    return true;
}

bool CVst2Synth::getProductString(char* text) {
    if (m_effectName.IsEmpty()) return false;
    CopyToHostBuffer(text, kVstMaxProductStrLen, m_effectName.GetString());
    return true;
}

// Answers 1 for yes and -1 for no, never the 0 that means unknown. The two MIDI questions are put
// to the engine, so their answers depend on the loaded schematic, and without an engine they are
// no.
VstInt32 CVst2Synth::canDo(char* text) {
    if (!text) return -1;
    if (!std::strcmp(text, "receiveVstEvents") || !std::strcmp(text, "sendVstEvents") ||
        !std::strcmp(text, "receiveVstTimeInfo"))
        return 1;
    if (!std::strcmp(text, "receiveVstMidiEvent")) return m_synth && m_synth->Midi().HasVstMidiInput() ? 1 : -1;
    if (!std::strcmp(text, "sendVstMidiEvent")) return m_synth && m_synth->Midi().HasVstMidiOutput() ? 1 : -1;
    return -1;
}

// --- Pins

namespace {

// The ports must be listed in pin order, with null where a pin has no port; such a pin gets an
// empty label. A single pin is flagged active only, while with two or more each one also carries
// the stereo flag.
template <typename Ports>
bool FillPinProperties(VstInt32 index, std::size_t pinCount, const Ports& ports, VstPinProperties* properties) {
    if (index < 0 || static_cast<std::size_t>(index) >= pinCount || !properties) return false;
    std::memset(properties, 0, sizeof(*properties));
    CopyToHostBuffer(properties->label, sizeof(properties->label),
                     PortLabel(ports, static_cast<std::size_t>(index)).GetString());
    properties->flags = pinCount == 1 ? kVstPinIsActive : kVstPinIsActive | kVstPinIsStereo;
    return true;
}

}  // namespace

bool CVst2Synth::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    if (!m_topModule) return false;
    // The pins are the audio connectors in connector order; find the port of the index-th.
    std::vector<CInstAllIn*> ports;
    // With the connectors MIDI, mono, mono, m_audioInputs holds connectors 1 and 2, so the list
    // becomes their two ports and index 0 finds the label of connector 1. A missing port is
    // entered as null, because leaving it out would shift the labels of the pins after it.
    for (std::size_t i = 0; i < m_topModule->GetInputCount(); ++i)
        if (std::find(m_audioInputs.begin(), m_audioInputs.end(), m_topModule->GetInputForLink(static_cast<std::int16_t>(i))) !=
            m_audioInputs.end())
            ports.push_back(i < m_topModule->GetInputPorts().size() ? m_topModule->GetInputPorts()[i] : nullptr);
    return FillPinProperties(index, m_audioInputs.size(), ports, properties);
}

bool CVst2Synth::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (!m_topModule) return false;
    std::vector<CInstAllOut*> ports;
    // Matched as for the inputs, so the list runs parallel to m_audioOutputs.
    for (std::size_t i = 0; i < m_topModule->GetOutputCount(); ++i)
        if (std::find(m_audioOutputs.begin(), m_audioOutputs.end(),
                      m_topModule->GetOutputForLink(static_cast<std::int16_t>(i))) != m_audioOutputs.end())
            ports.push_back(i < m_topModule->GetOutputPorts().size() ? m_topModule->GetOutputPorts()[i] : nullptr);
    return FillPinProperties(index, m_audioOutputs.size(), ports, properties);
}

// Accepts one case only: a host with the matching product name asks for stereo both ways, and the
// plug-in has more pins than that on at least one side. With 2 inputs and 6 outputs a request for
// 2 and 2 is taken; with 2 and 2 pins it is refused, as nothing would change.
bool CVst2Synth::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
    if (!input || !output || !m_synth) return false;
    if (HostProductName.Find("WaveLab") < 0) return false;
    const bool fewer = input->numChannels < static_cast<VstInt32>(m_audioInputs.size()) ||
                       output->numChannels < static_cast<VstInt32>(m_audioOutputs.size());
    if (!fewer || input->numChannels != 2 || output->numChannels != 2) return false;
    // The counts told to the host and those of the engine change together under the mutex, so a
    // holder of it never meets a mixture of old and new.
    CSingleLock audio(&AudioMutex, true);
    m_synth->HostAudio().SetVstInputChannelCount(input->numChannels);
    setNumInputs(input->numChannels);
    setNumOutputs(output->numChannels);
    m_synth->HostAudio().SetVstOutputBufferCount(output->numChannels);
    m_inputArrangement = *input;
    m_outputArrangement = *output;
    // Released before ioChanged, which calls the host: the host may call back or wait for its
    // audio thread, and that thread may need this mutex.
    audio.Unlock();
    ioChanged();
    return true;
}

bool CVst2Synth::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    // The channel counts are above zero once setSpeakerArrangement has accepted a pair. The host
    // gets pointers into this object, valid only as long as the plug-in lives.
    if (m_inputArrangement.numChannels > 0 && m_outputArrangement.numChannels > 0) {
        *input = &m_inputArrangement;
        *output = &m_outputArrangement;
        return true;
    }
    *input = nullptr;
    *output = nullptr;
    return false;
}

// --- Engine callbacks

void CVst2Synth::SetLatency(int samples) {
    // Kept as well as passed on, because the constructor reports the recorded value again when
    // loading ends.
    m_initialDelay = samples;
    setInitialDelay(samples);
}

void CVst2Synth::ResizeEditor(CInst* /*frontPanel*/) {
    AEffEditor* editor = getEditor();
    if (!editor || !m_synth) return;
    ERect* rect = nullptr;
    if (!editor->getRect(&rect) || !rect) return;
    // The editor's rectangle starts at 0, 0, so right and bottom are the width and height.
    sizeWindow(rect->right, rect->bottom);
    // The host was asked to fit its own frame above; the editor's window is resized here, but only
    // while it is the one the engine is linked to.
    if (IEditorWindow* window = dynamic_cast<CVst2Editor*>(editor) ? dynamic_cast<CVst2Editor*>(editor)->GetWindow() : nullptr;
        window && m_synth->Window().GetSchematicWindow() == window)
        window->Resize(rect->right, rect->bottom);
}
