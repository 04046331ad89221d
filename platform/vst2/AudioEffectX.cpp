/*
 * Connects the C function table of a VST 2 AEffect to a C++ effect object. Each static entry
 * function recovers the object from the AEffect, opens a HostEntryScope for the thread check and
 * the engine lock, and calls the matching method; exceptions are caught there. In AudioEffectX,
 * opcodes that its dispatcher does not handle go on to AudioEffect::dispatcher. Calls from the
 * effect to the host go through CallHost, which answers 0 without a host callback. effClose
 * deletes the object, so it has to be the host's last call.
 */
#include "platform/vst2/AudioEffectX.h"

#include <cstring>
#include <optional>

#include "platform/win32/Sync.h"
#include "platform/win32/ThreadRoles.h"

namespace {

// Vendor-specific wheel call: index 'stCA', value 'Whee', opt the distance.
constexpr VstInt32 kWheelVendorIndex = ('s' << 24) | ('t' << 16) | ('C' << 8) | 'A';
constexpr VstIntPtr kWheelVendorValue = ('W' << 24) | ('h' << 16) | ('e' << 8) | 'e';

// Checks the thread against the entry's role, marks a GUI entry's thread for the call, and holds
// the effect's engine lock for the call when the role asks for it.
class HostEntryScope {
public:
    // The role is looked up first, then the thread is checked, and only then is the lock taken, so
    // the check comes before any wait for the lock.
    HostEntryScope(AudioEffect& object, VstInt32 entry)
        : m_role(FindHostEntryRole(entry)), m_gui(CheckRole(m_role)), m_lock(LockFor(object, m_role), true) {
        if (m_gui) m_guiScope.emplace();
    }

private:
    static bool CheckRole(const HostEntryRole* role) {
        // An entry without a role runs with no thread check, no GUI scope and no lock.
        if (!role) return false;
        // The entry's own name stands in the message for the door's.
        const LockCheckSite where{__FILE__, __LINE__, role->name};
        switch (role->role) {
            case HostThreadRole::AudioThread: AssertOnAudioThread(where); return false;
            case HostThreadRole::GuiThread: AssertOnGuiThread(where); return true;
            case HostThreadRole::AnyThread: return false;
        }
        return false;
    }
    static CSyncObject* LockFor(AudioEffect& object, const HostEntryRole* role) {
        return role && role->lock != HostEntryLock::None ? object.EngineLock(role->lock) : nullptr;
    }

    // The order of these fields matters: members are initialised in declaration order, and m_gui
    // and m_lock are both computed from m_role. Destruction runs backwards, so the GUI scope ends
    // before the lock object is destroyed.
    const HostEntryRole* m_role;
    bool m_gui;
    CSingleLock m_lock;
    std::optional<GuiThreadScope> m_guiScope;
};

VstIntPtr DispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* object = AudioEffect::FromEffect(effect);
    if (!object) return 0;
    try {
        const HostEntryScope scope(*object, opcode);
        // Closing goes through the dispatcher first so that close() runs on a complete object. The
        // delete means the effect must have been created with new. The host gets 1 whatever the
        // dispatcher answered.
        if (opcode == effClose) {
            object->dispatcher(opcode, index, value, ptr, opt);
            delete object;
            return 1;
        }
        return object->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        // The caller is C code across a plug-in boundary, so no exception may leave this function;
        // a failed call looks like an opcode nobody handled.
        return 0;
    }
}

void SilenceOutputs(AEffect* effect, float** outputs, VstInt32 frames) {
    // A negative frame count has to stop here, because the cast to size_t below would turn it into
    // a huge byte count.
    if (!outputs || frames <= 0) return;
    for (VstInt32 c = 0; c < effect->numOutputs; ++c)
        if (outputs[c]) std::memset(outputs[c], 0, sizeof(float) * static_cast<std::size_t>(frames));
}

void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffect* object = AudioEffect::FromEffect(effect);
    if (!object) return;
    try {
        // This entry has its own slot in the AEffect and no opcode, so a kEntry constant selects
        // its role. The same holds for the three entries below.
        const HostEntryScope scope(*object, kEntryProcessReplacing);
        object->processReplacing(inputs, outputs, frames);
    } catch (...) {
        // The method may have thrown with the buffers half written, so the whole block is replaced
        // by silence.
        SilenceOutputs(effect, outputs, frames);
    }
}

// On an exception the outputs stay as they are. In VST 2 this call adds to what the buffers
// already hold, so clearing them would also erase the sound of others.
void ProcessEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    AudioEffect* object = AudioEffect::FromEffect(effect);
    if (!object) return;
    try {
        const HostEntryScope scope(*object, kEntryProcess);
        object->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void SetParameterEntry(AEffect* effect, VstInt32 index, float value) {
    AudioEffect* object = AudioEffect::FromEffect(effect);
    if (!object) return;
    try {
        const HostEntryScope scope(*object, kEntrySetParameter);
        object->setParameter(index, value);
    } catch (...) {
    }
}

float GetParameterEntry(AEffect* effect, VstInt32 index) {
    AudioEffect* object = AudioEffect::FromEffect(effect);
    if (!object) return 0.0f;
    try {
        const HostEntryScope scope(*object, kEntryGetParameter);
        return object->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace

// bufferSize counts the terminating zero: "Resonance" into 8 bytes becomes "Resonan" plus the
// zero. Longer text is cut, and null text gives an empty string.
void CopyToHostBuffer(char* buffer, std::size_t bufferSize, const char* text) {
    if (!buffer || bufferSize == 0) return;
    std::size_t length = text ? std::strlen(text) : 0;
    if (length > bufferSize - 1) length = bufferSize - 1;
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 numPrograms, VstInt32 numParams)
    : m_host(host), m_numPrograms(numPrograms), m_numParams(numParams) {
    // FromEffect accepts the structure only with this magic number, and it needs the object
    // pointer set below as well.
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = &DispatchEntry;
    m_effect.process = &ProcessEntry;
    m_effect.setParameter = &SetParameterEntry;
    m_effect.getParameter = &GetParameterEntry;
    m_effect.numPrograms = numPrograms;
    m_effect.numParams = numParams;
    m_effect.numInputs = 1;
    m_effect.numOutputs = 2;
    m_effect.ioRatio = 1.0f;
    // Stored as an AudioEffect pointer, the exact type FromEffect casts back to. Storing a derived
    // pointer through void* could give a wrong address under multiple inheritance.
    m_effect.object = this;
    // A default only: hosts tell plug-ins apart by this number, so each plug-in needs its own.
    m_effect.uniqueID = ('N' << 24) | ('o' << 16) | ('E' << 8) | 'f';
    m_effect.version = 1;
    m_effect.processReplacing = &ProcessReplacingEntry;
}

AudioEffect::~AudioEffect() { m_effect.object = nullptr; }

// Null for a null effect, a different magic number or a cleared object pointer. The entry
// functions then do nothing or answer 0.
AudioEffect* AudioEffect::FromEffect(AEffect* effect) {
    return effect && effect->magic == kEffectMagic ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

void AudioEffect::processReplacing(float** /*inputs*/, float** outputs, VstInt32 frames) {
    SilenceOutputs(&m_effect, outputs, frames);
}

// Leaving the outputs alone is silence for a call that accumulates, whereas processReplacing has
// to write zeros.
void AudioEffect::process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*frames*/) {}

// Applies the value locally before reporting it, so a host that reads the parameter back during
// the callback sees the new one. setParameter is called directly here, not through
// SetParameterEntry, so this path opens no HostEntryScope.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::canProcessReplacing(bool state) {
    if (state) m_effect.flags |= effFlagsCanReplacing;
    else m_effect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::programsAreChunks(bool state) {
    if (state) m_effect.flags |= effFlagsProgramChunks;
    else m_effect.flags &= ~effFlagsProgramChunks;
}

// Takes ownership and destroys the previous editor; null removes it. The flag follows m_editor
// because the host reads it to learn whether there is an editor to open.
void AudioEffect::setEditor(std::unique_ptr<AEffEditor> editor) {
    m_editor = std::move(editor);
    if (m_editor) m_effect.flags |= effFlagsHasEditor;
    else m_effect.flags &= ~effFlagsHasEditor;
}

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr version = CallHost(audioMasterVersion, 0, 0, nullptr, 0.0f);
    // An answer of 0, which is also what CallHost gives without a host, counts as version 1.
    return version ? static_cast<VstInt32>(version) : 1;
}

VstIntPtr AudioEffect::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return m_host ? m_host(&m_effect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        // An index outside the programs is ignored: with 8 programs, 0 to 7 pass and 8 leaves the
        // current one selected.
        if (value >= 0 && value < m_numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (ptr) setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr) getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effMainsChanged:
        if (value) resume();
        else suspend();
        return 0;
    case effEditGetRect:
        // The editor hands out a pointer to its rectangle through ptr, so the rectangle has to
        // outlive this call.
        if (m_editor && ptr) return m_editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen: return m_editor ? (m_editor->open(ptr) ? 1 : 0) : 0;
    case effEditClose:
        if (m_editor) m_editor->close();
        return 0;
    case effEditIdle:
        if (m_editor) m_editor->idle();
        return 0;
    // The result is the chunk's size in bytes, with its address stored through ptr. A nonzero
    // index asks for the current program alone, zero for the whole bank.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk: return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default: return 0;
    }
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents: return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    // A null ptr is passed on deliberately: in VST 2 it asks whether the parameter can be set from
    // text at all.
    case effString2Parameter: return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The arguments change places: value carries the category and index the program.
        return getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetInputProperties:
        // && binds tighter than ?:, so a null ptr answers 0 without calling the method. The other
        // cases of this form work the same way.
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effSetSpeakerArrangement:
        // value carries a pointer here, the input arrangement, and ptr the output arrangement.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effGetSpeakerArrangement:
        if (!ptr || !value) return 0;
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effSetBypass: return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName: return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString: return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString: return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific:
        // Both numbers must match and an editor must exist; any other vendor call answers 0.
        if (index == kWheelVendorIndex && value == kWheelVendorValue && getEditor())
            return getEditor()->onWheel(opt) ? 1 : 0;
        return 0;
    case effCanDo: return canDo(static_cast<char*>(ptr));
    case effGetTailSize: return getTailSize();
    case effGetParameterProperties:
        return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion: return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!getEditor()) return 0;
        // The key arrives spread over three arguments: index is the character, value the virtual
        // key and opt the modifier bits as a float, so 2.0 becomes 2.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        return (opcode == effEditKeyDown ? getEditor()->onKeyDown(key) : getEditor()->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode: return getEditor() && getEditor()->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    // Opcodes with a case above never reach the base class, even when their method answers 0.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // Asks for MIDI again on each resume, so an override that still wants events has to call this
    // one or wantEvents itself. Only an answer of exactly 1 counts, since canDo can also say -1
    // for no. The literal is passed as char* to fit the signature, and canDo must not write to it.
    if ((getAeffect()->flags & effFlagsIsSynth) || canDo(const_cast<char*>("receiveVstMidiEvent")) == 1) wantEvents();
}

VstInt32 AudioEffectX::getPlugCategory() {
    return (getAeffect()->flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

VstInt32 AudioEffectX::getAutomationState() {
    return static_cast<VstInt32>(CallHost(audioMasterGetAutomationState, 0, 0, nullptr, 0.0f));
}

void AudioEffectX::isSynth(bool state) {
    if (state) getAeffect()->flags |= effFlagsIsSynth;
    else getAeffect()->flags &= ~effFlagsIsSynth;
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The host's answer is a pointer carried in an integer. The structure belongs to the host, and
    // the result is null without a host or when it has no time information, so callers test it
    // first. filter names the wanted fields and travels as value.
    return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter, nullptr, 0.0f));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(CallHost(audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f));
}

bool AudioEffectX::getHostVendorString(char* text) {
    // The host writes into text without being told its size, so the caller's buffer must hold the
    // longest string VST 2 allows here.
    return CallHost(audioMasterGetVendorString, 0, 0, text, 0.0f) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
    return CallHost(audioMasterGetProductString, 0, 0, text, 0.0f) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(CallHost(audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f));
}

// Compared with 1 because a host can answer -1 for no, which a test against 0 would take as yes.
bool AudioEffectX::canHostDo(char* text) { return CallHost(audioMasterCanDo, 0, 0, text, 0.0f) == 1; }

bool AudioEffectX::updateDisplay() { return CallHost(audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // The size travels as index and value, with no structure behind ptr.
    return CallHost(audioMasterSizeWindow, width, height, nullptr, 0.0f) != 0;
}

bool AudioEffectX::ioChanged() { return CallHost(audioMasterIOChanged, 0, 0, nullptr, 0.0f) != 0; }

// Brackets a user's gesture: beginEdit, any number of setParameterAutomated calls, then endEdit
// with the same index, so the host can record them as one edit.
bool AudioEffectX::beginEdit(VstInt32 index) { return CallHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return CallHost(audioMasterEndEdit, index, 0, nullptr, 0.0f) != 0; }

void AudioEffectX::wantEvents(VstInt32 filter) { CallHost(audioMasterWantMidi, 0, filter, nullptr, 0.0f); }

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return CallHost(audioMasterProcessEvents, 0, 0, events, 0.0f) == 1;
}
