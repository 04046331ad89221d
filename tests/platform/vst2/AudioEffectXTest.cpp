#include "platform/vst2/AudioEffectX.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/VstTestHost.h"

using qm::test::VstTestHost;

namespace {

// An effect that logs its calls and throws where told.
class LoggingEffect : public AudioEffectX {
public:
    explicit LoggingEffect(audioMasterCallback host) : AudioEffectX(host, 2, 3) {}

    void setParameter(VstInt32 index, float value) override {
        log.push_back("set " + std::to_string(index));
        if (throwing) throw std::runtime_error("set");
        (void)value;
    }
    float getParameter(VstInt32) override {
        if (throwing) throw 42;
        return 0.5f;
    }
    void getParameterName(VstInt32, char*) override {
        if (throwing) throw std::runtime_error("name");
    }
    void processReplacing(float**, float**, VstInt32) override {
        if (throwing) throw std::runtime_error("audio");
    }
    VstInt32 canDo(char* text) override { return std::string(text) == "receiveVstMidiEvent" ? midiAnswer : -1; }

    std::vector<std::string> log;
    bool throwing = false;
    VstInt32 midiAnswer = -1;
};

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
    EXPECT_EQ(AudioEffect::FromEffect(record), effect);
    EXPECT_EQ(record->numPrograms, 2);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(VstTestHost::Dispatch(record, effGetVstVersion), 2400);
    EXPECT_EQ(AudioEffect::FromEffect(nullptr), nullptr);
}

TEST(AudioEffectX, AutomationSetsTheParameterFirstThenTellsTheHost) {
    VstTestHost host;
    LoggingEffect* effect = Make(host);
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

TEST(AudioEffectX, ResumeAsksForMidiOnlyForInstrumentsAndMidiTakers) {
    struct Case {
        bool synth;
        VstInt32 midi;
        int asks;
    };
    for (const Case& c : {Case{false, -1, 0}, Case{true, -1, 1}, Case{false, 1, 1}}) {
        VstTestHost host;
        LoggingEffect* effect = Make(host);
        effect->isSynth(c.synth);
        effect->midiAnswer = c.midi;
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
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);
    record->setParameter(record, 0, 1.0f);
    std::vector<float> left(8, 1.0f), right(8, 1.0f);
    float* outputs[] = {left.data(), right.data()};
    record->processReplacing(record, outputs, outputs, 8);
    EXPECT_EQ(left, std::vector<float>(8, 0.0f));
    host.Close(record);
}

}  // namespace
