/*
 * Runs small effects built on AudioEffectX inside a fake host and checks both directions of the
 * traffic between them. A test makes its effect through the host, then drives it as a host would,
 * by dispatching opcodes or calling the function pointers in its AEffect record, or calls the
 * effect directly and looks at what the host noted. One effect logs and throws on demand, which
 * shows what the entry points do with exceptions. The other records whether its own lock was held
 * inside each override, which shows which entries run under the engine lock.
 */
#include "platform/vst2/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/Sync.h"
#include "support/VstTestHost.h"

using qm::test::VstTestHost;

namespace {

// An effect that logs its calls and throws where told.
class LoggingEffect : public AudioEffectX {
public:
    explicit LoggingEffect(audioMasterCallback host) : AudioEffectX(host, 2, 3) {}

    void setParameter(VstInt32 index, float value) override {
        // Logged before the throw, so even a failing call leaves its entry.
        log.push_back("set " + std::to_string(index));
        if (throwing) throw std::runtime_error("set");
        (void)value;
    }
    float getParameter(VstInt32) override {
        // An int, not a std::exception: a handler that catches only std::exception would let it
        // through.
        if (throwing) throw 42;
        return 0.5f;
    }
    void getParameterName(VstInt32, char*) override {
        if (throwing) throw std::runtime_error("name");
    }
    void processReplacing(float**, float**, VstInt32) override {
        if (throwing) throw std::runtime_error("audio");
    }
    // Answers the MIDI question with what the test chose and every other question with -1, the VST
    // 2 value for "no".
    VstInt32 canDo(char* text) override { return std::string(text) == "receiveVstMidiEvent" ? midiAnswer : -1; }

    std::vector<std::string> log;
    bool throwing = false;
    VstInt32 midiAnswer = -1;
};

// The host takes a plain function pointer, which can't carry a captured variable, so the new
// effect comes back through a static. Each call overwrites it; a test that needs its effect keeps
// the returned pointer.
LoggingEffect* Make(VstTestHost& host) {
    static LoggingEffect* made = nullptr;
    struct Entry {
        static AEffect* Create(audioMasterCallback master) {
            made = new LoggingEffect(master);
            return made->getAeffect();
        }
    };
    host.CreateWith(&Entry::Create);
    return made;
}

TEST(AudioEffectX, TheRecordPointsAtTheObjectWithTheCountsAndMagic) {
    VstTestHost host;
    LoggingEffect* effect = Make(host);
    AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->magic, kEffectMagic);
    // The record must lead back to the very object that owns it, since a host passes only the
    // record.
    EXPECT_EQ(AudioEffect::FromEffect(record), effect);
    EXPECT_EQ(record->numPrograms, 2);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(VstTestHost::Dispatch(record, effGetVstVersion), 2400);
    // A null record gives a null object instead of being followed.
    EXPECT_EQ(AudioEffect::FromEffect(nullptr), nullptr);
}

TEST(AudioEffectX, AutomationSetsTheParameterFirstThenTellsTheHost) {
    VstTestHost host;
    LoggingEffect* effect = Make(host);
    // One call must reach both sides: the effect's own setter and the host's automation callback,
    // with the same index and value.
    effect->setParameterAutomated(2, 0.25f);
    EXPECT_EQ(effect->log, std::vector<std::string>{"set 2"});
    EXPECT_EQ(host.automation, (std::vector<std::pair<VstInt32, float>>{{2, 0.25f}}));
}

TEST(AudioEffectX, HostCallsCarryTheirArguments) {
    VstTestHost host;
    LoggingEffect* effect = Make(host);
    EXPECT_TRUE(effect->sizeWindow(450, 300));
    EXPECT_EQ(host.sizeWindows, (std::vector<std::pair<VstInt32, VstIntPtr>>{{450, 300}}));
    EXPECT_EQ(effect->getTimeInfo(0x2E03), &host.timeInfo);
    EXPECT_EQ(host.timeFilters, std::vector<VstIntPtr>{0x2E03});
    // A host may have no time info to give; its null must reach the caller unchanged.
    host.giveTimeInfo = false;
    EXPECT_EQ(effect->getTimeInfo(0), nullptr);
    host.processLevel = kVstProcessLevelOffline;
    EXPECT_EQ(effect->getCurrentProcessLevel(), kVstProcessLevelOffline);
    EXPECT_TRUE(effect->canHostDo(const_cast<char*>("sizeWindow")));
    EXPECT_FALSE(effect->canHostDo(const_cast<char*>("offline")));
    char text[64] = {};
    EXPECT_TRUE(effect->getHostProductString(text));
    EXPECT_STREQ(text, "Test Host");
    EXPECT_EQ(effect->getMasterVersion(), 2400);
}

// A resume asks the host for MIDI if the effect is a synth or answers canDo for MIDI events with
// 1. The cases are neither (0 requests), synth alone (1) and the answer alone (1).
TEST(AudioEffectX, ResumeAsksForMidiOnlyForInstrumentsAndMidiTakers) {
    struct Case {
        bool synth;
        VstInt32 midi;
        int asks;
    };
    for (const Case& c : {Case{false, -1, 0}, Case{true, -1, 1}, Case{false, 1, 1}}) {
        // A new host each round, so that the request count starts from zero.
        VstTestHost host;
        LoggingEffect* effect = Make(host);
        effect->isSynth(c.synth);
        effect->midiAnswer = c.midi;
        // The value 1 switches the effect on; that is the resume.
        VstTestHost::Dispatch(effect->getAeffect(), effMainsChanged, 0, 1);
        EXPECT_EQ(host.wantMidi, c.asks);
    }
}

TEST(AudioEffectX, NoExceptionCrossesTheRecordsEntryPoints) {
    VstTestHost host;
    LoggingEffect* effect = Make(host);
    AEffect* record = effect->getAeffect();
    effect->throwing = true;
    char name[16] = {};
    EXPECT_EQ(VstTestHost::Dispatch(record, effGetParamName, 0, 0, name), 0);
    // The override throws before it can return 0.5, so 0 is the entry's fallback.
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);
    record->setParameter(record, 0, 1.0f);
    // Filled with 1 so that the zeros checked below must have been written during the call.
    std::vector<float> left(8, 1.0f), right(8, 1.0f);
    float* outputs[] = {left.data(), right.data()};
    // The same buffers serve as input and output. When the effect throws, the output has to be
    // silence, not the input left standing.
    record->processReplacing(record, outputs, outputs, 8);
    EXPECT_EQ(left, std::vector<float>(8, 0.0f));
    host.Close(record);
}

// An effect whose engine lock is its own; each entry notes whether the lock was held while it ran.
class LockWatchingEffect : public AudioEffectX {
public:
    // The map belongs to the test and must outlive the effect, because close() still writes to it.
    LockWatchingEffect(audioMasterCallback host, std::map<std::string, bool>& held)
        : AudioEffectX(host, 2, 3), m_held(held) {}

    // Gives the same lock whatever kind is asked for, so a note of false means that the entry
    // didn't take it, not that another lock was used.
    CSyncObject* EngineLock(HostEntryLock) override { return &m_lock; }
    void setParameter(VstInt32, float) override { Note("setParameter"); }
    float getParameter(VstInt32) override {
        Note("getParameter");
        return 0.0f;
    }
    void setProgram(VstInt32) override { Note("effSetProgram"); }
    VstInt32 setChunk(void*, VstInt32, bool) override {
        Note("effSetChunk");
        return 0;
    }
    void processReplacing(float**, float**, VstInt32) override { Note("processReplacing"); }
    VstInt32 processEvents(VstEvents*) override {
        Note("effProcessEvents");
        return 1;
    }
    bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) override {
        Note("effSetSpeakerArrangement");
        return false;
    }
    bool getEffectName(char*) override {
        Note("effGetEffectName");
        return false;
    }
    void close() override { Note("effClose"); }

private:
    // Runs inside the override, so it sees the lock as the entry point left it. A repeated entry
    // overwrites its earlier note.
    void Note(const char* entry) { m_held[entry] = m_lock.IsHeldByCurrentThread(); }

    CMutex m_lock;
    std::map<std::string, bool>& m_held;
};

TEST(AudioEffectX, EntriesThatReadOrChangeTheEngineHoldItsLockForTheWholeCall) {
    std::map<std::string, bool> held;
    // Create has no captures and a local class can't use the function's ordinary locals, so the
    // map reaches it through a static pointer.
    static std::map<std::string, bool>* watched = nullptr;
    watched = &held;
    struct Entry {
        static AEffect* Create(audioMasterCallback master) { return (new LockWatchingEffect(master, *watched))->getAeffect(); }
    };
    VstTestHost host;
    AEffect* record = host.CreateWith(&Entry::Create);
    ASSERT_NE(record, nullptr);
    record->setParameter(record, 0, 0.5f);
    record->getParameter(record, 0);
    VstTestHost::Dispatch(record, effSetProgram, 0, 1);
    std::uint8_t chunk[4] = {};
    VstTestHost::Dispatch(record, effSetChunk, 0, sizeof chunk, chunk);
    float* outputs[2] = {};
    // The channel pointers are null, which fits a block of zero frames.
    record->processReplacing(record, outputs, outputs, 0);
    VstEvents events{};
    VstTestHost::Dispatch(record, effProcessEvents, 0, 0, &events);
    VstSpeakerArrangement in{}, out{};
    VstTestHost::Dispatch(record, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    char name[64] = {};
    VstTestHost::Dispatch(record, effGetEffectName, 0, 0, name);
    // Closed before the comparison so that effClose has its note too.
    host.Close(record);
    // The maps must match exactly: an entry that never reached its override would be missing and
    // fail the test, just like one with the wrong lock state.
    const std::map<std::string, bool> expected = {
        {"setParameter", true},           {"getParameter", true},       {"effSetProgram", true},
        {"effSetChunk", true},            {"processReplacing", false},  {"effProcessEvents", false},
        {"effSetSpeakerArrangement", false}, {"effGetEffectName", false}, {"effClose", false},
    };
    EXPECT_EQ(held, expected);
}

}  // namespace
