#pragma once
// Our own base classes of a VST 2 plug-in object: AudioEffect holds the effect record the host
// sees and turns the host's dispatcher calls into virtual operations; AudioEffectX adds the
// version 2 operations and the calls back into the host; AEffEditor is the editor the host opens.
// The host owns the object through the record: effClose closes and deletes it.
//
// No exception leaves through the record's entry points: a throwing operation answers 0 (or
// silence) to the host. Each entry point holds the effect's engine lock as the thread-role table
// (HostEntryRoles.h) says.
#include <cstddef>
#include <memory>

#include "platform/vst2/HostEntryRoles.h"
#include "platform/vst2/VstAbi.h"

class AudioEffect;
class CSyncObject;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : m_effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return m_effect; }
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parent) {
        m_systemWindow = parent;
        return false;
    }
    virtual void close() { m_systemWindow = nullptr; }
    virtual bool isOpen() { return m_systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

protected:
    AudioEffect* m_effect;
    void* m_systemWindow = nullptr;
};

// Copies text into a host buffer of bufferSize bytes, cut so that the terminating zero fits.
void CopyToHostBuffer(char* buffer, std::size_t bufferSize, const char* text);

class AudioEffect {
public:
    // The record starts with at least what the counts say; the host sees 0 programs as 0.
    AudioEffect(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &m_effect; }
    static AudioEffect* FromEffect(AEffect* effect);
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // What an entry holds for its whole call, by the lock its role names; none in the base.
    virtual CSyncObject* EngineLock(HostEntryLock /*kind*/) { return nullptr; }

    // --- What the host asks
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { m_sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { m_blockSize = size; }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames);
    virtual void process(float** inputs, float** outputs, VstInt32 frames);
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
    virtual VstInt32 getProgram() { return m_currentProgram; }
    virtual void setProgram(VstInt32 program) { m_currentProgram = program; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = 0; }
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*size*/, bool /*isPreset*/) { return 0; }

    // --- What the plug-in tells the host
    // Calls setParameter, then tells the host.
    virtual void setParameterAutomated(VstInt32 index, float value);
    void setUniqueID(VstInt32 id) { m_effect.uniqueID = id; }
    void setNumInputs(VstInt32 count) { m_effect.numInputs = count; }
    void setNumOutputs(VstInt32 count) { m_effect.numOutputs = count; }
    void setInitialDelay(VstInt32 samples) { m_effect.initialDelay = samples; }
    void canProcessReplacing(bool state);
    void programsAreChunks(bool state);
    // Takes the editor and raises the has-editor flag (lowers it for null).
    void setEditor(std::unique_ptr<AEffEditor> editor);
    AEffEditor* getEditor() const { return m_editor.get(); }
    float getSampleRate() const { return m_sampleRate; }
    VstInt32 getBlockSize() const { return m_blockSize; }
    // The host's VST version; 1 for a host that answers 0 to the question, as the interface says.
    VstInt32 getMasterVersion();
    audioMasterCallback getHost() const { return m_host; }

protected:
    // The host callback with this effect; 0 without a host.
    VstIntPtr CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Drops the editor early, before the members it uses go.
    void DeleteEditor() { setEditor(nullptr); }

    audioMasterCallback m_host;
    float m_sampleRate = 44100.0f;
    VstInt32 m_blockSize = 1024;
    VstInt32 m_numPrograms;
    VstInt32 m_numParams;
    VstInt32 m_currentProgram = 0;

private:
    std::unique_ptr<AEffEditor> m_editor;
    AEffect m_effect{};
};

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Asks the host for MIDI when the plug-in is an instrument or takes MIDI events.
    void resume() override;

    // --- What the host asks (version 2)
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual VstInt32 getPlugCategory();
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*input*/, VstSpeakerArrangement* /*output*/) {
        return false;
    }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
        *input = nullptr;
        *output = nullptr;
        return false;
    }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*properties*/) { return false; }
    virtual VstInt32 getVstVersion() { return 2400; }
    virtual VstInt32 getTailSize() { return 0; }
    virtual bool setBypass(bool /*bypass*/) { return false; }
    // The host's automation state (1 off, 2 read, 3 write, 4 read and write); the base asks it.
    virtual VstInt32 getAutomationState();

    // --- Calls into the host
    void isSynth(bool state);
    // Null when the host has none.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    VstInt32 getCurrentProcessLevel();
    // Buffers of 64 bytes.
    bool getHostVendorString(char* text);
    bool getHostProductString(char* text);
    VstInt32 getHostVendorVersion();
    bool canHostDo(char* text);
    bool updateDisplay();
    bool sizeWindow(VstInt32 width, VstInt32 height);
    bool ioChanged();
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
    void wantEvents(VstInt32 filter = 1);
    bool sendVstEventsToHost(VstEvents* events);
};
