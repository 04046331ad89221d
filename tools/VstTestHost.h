#pragma once
// A small VST 2 host of our own: it opens a plug-in library with dlopen, calls its entry point with
// a host callback that answers version 2400, the time info, the process level, its vendor and
// product and canDo, and records automation, edits, MIDI output and the other calls, and drives
// the effect through its record. Its X11 editor mode is tools/X11Editor.h. Header-only, for the
// plug-in tests, the demo and the benchmarks.
#include <dlfcn.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/VstAbi.h"

namespace qm::vsthost {

class VstTestHost {
public:
    using EntryPoint = AEffect* (*)(audioMasterCallback);

    VstTestHost() {
        timeInfo.sampleRate = 48000.0;
        timeInfo.tempo = 120.0;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    }
    ~VstTestHost() { CloseAll(); }
    VstTestHost(const VstTestHost&) = delete;
    VstTestHost& operator=(const VstTestHost&) = delete;

    // --- Libraries
    // False, with the reason in error, when the library or its entry point is not there.
    bool Open(const std::string& path) {
        if (m_library) dlclose(m_library);
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            error = dlerror();
            return false;
        }
        m_entry = reinterpret_cast<EntryPoint>(dlsym(m_library, "VSTPluginMain"));
        if (!m_entry) m_entry = reinterpret_cast<EntryPoint>(dlsym(m_library, "main"));
        if (!m_entry) error = "no VSTPluginMain";
        return m_entry != nullptr;
    }
    // A new instance of the opened library, or null when the entry point gave none.
    AEffect* Create() { return CreateWith(m_entry); }
    AEffect* CreateWith(EntryPoint entry) {
        if (!entry) return nullptr;
        CurrentHost() = this;
        AEffect* effect = entry(&VstTestHost::Callback);
        CurrentHost() = nullptr;
        if (!effect) return nullptr;
        effect->user = this;
        m_effects.push_back(effect);
        return effect;
    }
    // effClose: the plug-in deletes itself.
    void Close(AEffect* effect) {
        if (!effect) return;
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        std::erase(m_effects, effect);
    }
    void CloseAll() {
        while (!m_effects.empty()) Close(m_effects.back());
        if (m_library) dlclose(m_library);
        m_library = nullptr;
        m_entry = nullptr;
    }

    // --- Driving an effect
    static VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                              void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    static std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256] = {};
        Dispatch(effect, opcode, index, 0, buffer);
        buffer[sizeof(buffer) - 1] = 0;
        return buffer;
    }
    static void Start(AEffect* effect, float sampleRate, VstInt32 blockSize) {
        Dispatch(effect, effOpen);
        Dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
        Dispatch(effect, effSetBlockSize, 0, blockSize);
        Dispatch(effect, effMainsChanged, 0, 1);
        Dispatch(effect, effStartProcess);
    }
    static void Stop(AEffect* effect) {
        Dispatch(effect, effStopProcess);
        Dispatch(effect, effMainsChanged, 0, 0);
    }
    // One block: channels are sized from the record; inputs hold the given value.
    void ProcessReplacing(AEffect* effect, VstInt32 frames, float inputValue = 0.0f) {
        inputs.assign(static_cast<std::size_t>(effect->numInputs), std::vector<float>(frames, inputValue));
        outputs.assign(static_cast<std::size_t>(effect->numOutputs), std::vector<float>(frames, 12345.0f));
        std::vector<float*> in, out;
        for (auto& channel : inputs) in.push_back(channel.data());
        for (auto& channel : outputs) out.push_back(channel.data());
        effect->processReplacing(effect, in.data(), out.data(), frames);
        timeInfo.samplePos += frames;
    }
    // Sends MIDI events to the effect for the next block.
    static void SendMidi(AEffect* effect, const std::vector<VstMidiEvent>& events) {
        std::vector<std::uint8_t> block(VstEventsBlockSize(events.size()));
        auto* list = reinterpret_cast<VstEvents*>(block.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            list->Events()[i] = reinterpret_cast<VstEvent*>(const_cast<VstMidiEvent*>(&events[i]));
        Dispatch(effect, effProcessEvents, 0, 0, list);
    }
    static VstMidiEvent MidiEvent(VstInt32 offset, int status, int data1, int data2) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - 8);
        event.deltaFrames = offset;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        return event;
    }

    // --- What the host answers
    VstIntPtr version = 2400;
    VstTimeInfo timeInfo{};
    bool giveTimeInfo = true;
    VstInt32 processLevel = kVstProcessLevelRealtime;
    std::string vendor = "Tallowbrook Test Host";
    std::string product = "Test Host";
    VstInt32 vendorVersion = 1;
    std::set<std::string> canDo{"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
                                "sendVstTimeInfo", "sizeWindow"};

    // --- What the host saw
    std::vector<std::pair<VstInt32, float>> automation;
    std::vector<VstInt32> beginEdits;
    std::vector<VstInt32> endEdits;
    std::vector<VstMidiEvent> midiOut;
    // The events of every block the plug-in sent, with the block's address.
    std::vector<const VstEvents*> midiBlocks;
    std::vector<VstIntPtr> timeFilters;
    std::vector<std::pair<VstInt32, VstIntPtr>> sizeWindows;
    std::vector<std::string> canDoQuestions;
    int wantMidi = 0;
    int ioChanges = 0;
    int displayUpdates = 0;
    // Called inside the time-info answer, on the plug-in's audio path.
    void (*onTimeInfo)(VstTestHost& host) = nullptr;

    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::string error;

private:
    static VstTestHost*& CurrentHost() {
        static thread_local VstTestHost* host = nullptr;
        return host;
    }

    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
        VstTestHost* host = effect && effect->user ? static_cast<VstTestHost*>(effect->user) : CurrentHost();
        return host ? host->Answer(opcode, index, value, ptr, opt) : 0;
    }

    static void CopyText(void* ptr, const std::string& text) {
        if (!ptr) return;
        std::strncpy(static_cast<char*>(ptr), text.c_str(), 63);
        static_cast<char*>(ptr)[63] = 0;
    }

    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        switch (opcode) {
        case audioMasterVersion: return version;
        case audioMasterAutomate: automation.push_back({index, opt}); return 1;
        case audioMasterBeginEdit: beginEdits.push_back(index); return 1;
        case audioMasterEndEdit: endEdits.push_back(index); return 1;
        case audioMasterWantMidi: ++wantMidi; return 1;
        case audioMasterIOChanged: ++ioChanges; return 1;
        case audioMasterUpdateDisplay: ++displayUpdates; return 1;
        case audioMasterSizeWindow: sizeWindows.push_back({index, value}); return 1;
        case audioMasterGetTime:
            timeFilters.push_back(value);
            if (onTimeInfo) onTimeInfo(*this);
            return giveTimeInfo ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
        case audioMasterGetCurrentProcessLevel: return processLevel;
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(timeInfo.sampleRate);
        case audioMasterGetVendorString: CopyText(ptr, vendor); return 1;
        case audioMasterGetProductString: CopyText(ptr, product); return 1;
        case audioMasterGetVendorVersion: return vendorVersion;
        case audioMasterCanDo:
            if (!ptr) return 0;
            canDoQuestions.emplace_back(static_cast<const char*>(ptr));
            return canDo.count(static_cast<const char*>(ptr)) ? 1 : -1;
        case audioMasterProcessEvents: {
            const auto* events = static_cast<const VstEvents*>(ptr);
            if (!events) return 0;
            midiBlocks.push_back(events);
            for (VstInt32 i = 0; i < events->numEvents; ++i)
                if (const VstEvent* event = events->Events()[i]; event && event->type == kVstMidiType)
                    midiOut.push_back(*reinterpret_cast<const VstMidiEvent*>(event));
            return 1;
        }
        default: return 0;
        }
    }

    void* m_library = nullptr;
    EntryPoint m_entry = nullptr;
    std::vector<AEffect*> m_effects;
};

}  // namespace qm::vsthost
