// The sample-rate components, the settings selector and the recompile trigger, on a plain engine
// and, where a driver must run or refuse, on fake ASIO drivers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/io/audio/CInstASIOPanel.h"
#include "components/io/audio/CInstAudioDevices.h"
#include "components/io/audio/CInstAudioInOuts.h"
#include "components/io/audio/CInstAudioSelect.h"
#include "components/io/audio/CInstClearAudio.h"
#include "components/io/audio/CInstDSInDevices.h"
#include "components/io/audio/CInstDSInSelect.h"
#include "components/io/audio/CInstSampleRate.h"
#include "components/io/audio/CInstSetSampleRate.h"
#include "components/io/audio/CInstXSettings.h"
#include "core/ConnectorTypeIds.h"
#include "core/CSynth.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthSampleClock.h"
#include "support/ArchiveBytes.h"
#include "support/AudioDeviceRig.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

namespace {

using namespace connector_types;
using qm::test::AudioDeviceRig;
using qm::test::FakeAsioSettings;

// Type id given to Make for the ASIO output. Its ToggleOption takes the index that the driver
// catalogue returned and starts that driver.
constexpr int kAsioOut = 160;

// Components of one engine, with scripted sources and sinks on their connectors.
class OnEngine {
public:
    // Keeps only a reference, so the engine must be declared before this object and outlive it.
    explicit OnEngine(CSynth& engine) : synth(engine) {}

    CInstCustom* Root() { return synth.GetRootModule(); }
    template <typename Component>
    Component* Make(int typeId) {
        // The type id is narrowed to the 16 bits the constructors take. The root module's contents
        // then own the component, so the returned pointer is good only while the engine's root
        // keeps it.
        auto made = std::make_unique<Component>(static_cast<std::int16_t>(typeId), &synth, Root(), 5, 5);
        return static_cast<Component*>(Root()->GetContents().AddComponent(std::move(made)));
    }
    ScriptedComponent* Scripted() {
        return static_cast<ScriptedComponent*>(
            Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, Root())));
    }
    // Links a new scripted Int or other output to the given input. The test later sets the value
    // on the returned source, and the component reads it through the link when it is triggered.
    // The index must name a real input, because the cast result is dereferenced unchecked.
    ScriptedComponent* Source(CInst& component, int input, ConnectorTypeId type) {
        ScriptedComponent* source = Scripted();
        source->AddOutput(type);
        ConnectComponents(*Root(), source->Out(0),
                          *dynamic_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(input))));
        return source;
    }
    // The mirror of Source: the scripted input on the far end records each trigger the output
    // sends, so a test can count them and compare their ids.
    ScriptedComponent* Sink(CInst& component, int output, ConnectorTypeId type) {
        ScriptedComponent* sink = Scripted();
        sink->AddInput(type);
        ConnectComponents(*Root(), *dynamic_cast<CConnectorOut*>(component.GetOutputForLink(std::int16_t(output))),
                          sink->In(0));
        return sink;
    }

    CSynth& synth;
};

// Takes a new trigger id for each call, so two reads in one test do not count as the same pass.
float ReadFloat(CInst& component, CSynth& synth, int output = 0) {
    return component.R2L_GetFloat(synth.NextTriggerId(), static_cast<WORD>(output));
}

// --- The class table

template <typename Component>
bool Is(CInst* component) {
    // Each instantiation is a plain function whose address fits the Row table, which lets one loop
    // check many classes.
    return dynamic_cast<Component*>(component) != nullptr;
}

TEST(AudioClassTable, EachTypeIdMakesItsClassWithItsCaption) {
    struct Row {
        int typeId;
        bool (*is)(CInst*);
        const char* caption;
    };
    const Row rows[] = {
        {1004, &Is<CInstASIOPanel>, "ASIO Panel"},        {545, &Is<CInstAudioDevices>, "Audio Devices"},
        {546, &Is<CInstAudioSelect>, "Audio Select"},     {1162, &Is<CInstAudioInOuts>, "Audio Channels"},
        {1061, &Is<CInstDSInDevices>, "DS In Devices"},   {1062, &Is<CInstDSInSelect>, "DS In Select"},
        {501, &Is<CInstClearAudio>, "Clear Audio"},       {472, &Is<CInstSampleRate>, "Sample Rate"},
        {556, &Is<CInstSetSampleRate>, "Set Sample Rate"}, {167, &Is<CInstXSettings>, "Settings"},
    };
    CSynth synth;
    for (const Row& row : rows) {
        // These components are not added to the root module. Each is freed at the end of its turn,
        // while the engine still exists.
        std::unique_ptr<CInst> made = CreateComponent(row.typeId, &synth, synth.GetRootModule(), 5, 5);
        ASSERT_NE(made, nullptr) << row.typeId;
        EXPECT_TRUE(row.is(made.get())) << row.typeId;
        EXPECT_EQ(made->GetCaption(), CString(row.caption)) << row.typeId;
        EXPECT_FALSE(made->GetDescription().IsEmpty()) << row.typeId;
    }
}

// --- CInstSampleRate

TEST(SampleRateComponent, ReadsTheDefaultBeforeAnyEngineAndFollowsItsEngine) {
    // With a null engine there is no clock to ask, so the component must answer 44100 by itself.
    CInstSampleRate alone(472, nullptr, nullptr, 0, 0);
    EXPECT_EQ(alone.R2L_GetFloat(1, 0), 44100.0f);

    CSynth synth;
    OnEngine on(synth);
    auto* rate = on.Make<CInstSampleRate>(472);
    ScriptedComponent* changes = on.Sink(*rate, 0, kFloat);
    EXPECT_EQ(ReadFloat(*rate, synth), 44100.0f);
    synth.Clock().SetSampleRate(48000.0f, false);
    EXPECT_EQ(ReadFloat(*rate, synth), 48000.0f);
    // One trigger in all: linking the sink and the earlier reads sent none, the rate change sent
    // one.
    EXPECT_EQ(changes->triggers.size(), 1u);
}

TEST(SampleRateComponent, AStoppedComponentKeepsItsRateAndAStartReadsTheCurrentOneAtOnce) {
    CSynth synth;
    OnEngine on(synth);
    auto* rate = on.Make<CInstSampleRate>(472);
    ScriptedComponent* changes = on.Sink(*rate, 0, kFloat);
    rate->Stop();
    synth.Clock().SetSampleRate(96000.0f, false);
    // The engine is already at 96000 here. The old value shows that the component holds its own
    // copy and does not ask the clock on each read.
    EXPECT_EQ(ReadFloat(*rate, synth), 44100.0f);
    EXPECT_TRUE(changes->triggers.empty());
    rate->Start();
    EXPECT_EQ(ReadFloat(*rate, synth), 96000.0f);
    // The start itself sends the trigger, as the rate moved from 44100 to 96000 while the
    // component was stopped.
    EXPECT_EQ(changes->triggers.size(), 1u);
    // A delete stops it, the undo starts it again.
    rate->DetachLinks();
    // Set while the links are detached, so the component can only learn of 22050 when it is
    // reattached.
    synth.Clock().SetSampleRate(22050.0f, false);
    rate->ReattachLinks();
    EXPECT_EQ(ReadFloat(*rate, synth), 22050.0f);
}

// The two rates differ from each other and from the 44100 default, so a value shared between
// engines would fail one of the reads.
TEST(SampleRateComponent, TwoEnginesReadTheirOwnRates) {
    CSynth first;
    CSynth second;
    OnEngine onFirst(first);
    OnEngine onSecond(second);
    auto* firstRate = onFirst.Make<CInstSampleRate>(472);
    auto* secondRate = onSecond.Make<CInstSampleRate>(472);
    first.Clock().SetSampleRate(48000.0f, false);
    second.Clock().SetSampleRate(32000.0f, false);
    EXPECT_EQ(ReadFloat(*firstRate, first), 48000.0f);
    EXPECT_EQ(ReadFloat(*secondRate, second), 32000.0f);
}

// --- CInstSetSampleRate

struct SetRateCase {
    float current;
    std::int32_t asked;
    float expected;
    // True where the engine ends at another rate than the one asked for, for example 500 asked and
    // 1000 set. The component's trigger output must then fire once.
    bool fires;
};

TEST(SetSampleRateComponent, HoldsTheRateToItsRangeAndReportsWhatItHeld) {
    const SetRateCase cases[] = {
        {44100.0f, 500, 1000.0f, true},          // held up, though the engine took it
        {44100.0f, 250000, 192000.0f, true},     // held down
        {44100.0f, 96000, 96000.0f, false},      // taken as asked
        {48000.0f, 48000, 48000.0f, false},      // the current rate asks nothing
        {1000.0f, -7, 1000.0f, true},            // held to the current rate: the engine refuses
        {44100.0f, 192000, 192000.0f, false},
    };
    for (const SetRateCase& c : cases) {
        CSynth synth;
        // Each case gets a fresh engine brought to its starting rate before any component exists,
        // so this change reaches no listener or sink.
        synth.Clock().SetSampleRate(c.current, true);
        OnEngine on(synth);
        auto* set = on.Make<CInstSetSampleRate>(556);
        ScriptedComponent* rate = on.Source(*set, 0, kInt);
        ScriptedComponent* held = on.Sink(*set, 0, kTrigger);
        auto* listener = on.Make<CInstSampleRate>(472);
        ScriptedComponent* told = on.Sink(*listener, 0, kFloat);
        rate->intValue = c.asked;
        // Input 0 only carries the number. Triggering it must leave the rate alone; input 1 is the
        // one that applies it.
        set->L2R_TriggerId(synth.NextTriggerId(), 0);
        EXPECT_EQ(synth.GetSampleRate(), c.current) << "input 0 sets nothing, asked " << c.asked;
        const TriggerId id = synth.NextTriggerId();
        set->L2R_TriggerId(id, 1);
        EXPECT_EQ(synth.GetSampleRate(), c.expected) << "asked " << c.asked;
        ASSERT_EQ(held->triggers.size(), c.fires ? 1u : 0u) << "asked " << c.asked;
        if (c.fires) {
            // The report goes out under the id of the trigger that caused it, so it belongs to the
            // same pass.
            EXPECT_EQ(held->triggers[0].id, id);
        }
        // Asking for the current rate must not reach the clock at all, so the rate listener hears
        // nothing. In the table this is the 48000 case.
        if (static_cast<float>(c.asked) == c.current) {
            EXPECT_TRUE(told->triggers.empty());
        }
    }
}

TEST(SetSampleRateComponent, ARateTheDriverRefusesIsReported) {
    AudioDeviceRig rig;
    FakeAsioSettings refusing;
    // Makes the fake driver fail the call of this name, while its start still works.
    refusing.failing = "setSampleRate";
    const int driver = rig.drivers.Add("Refusing", refusing);
    OnEngine on(*rig.synth);
    auto* asio = on.Make<CInstStreamAsioOut>(kAsioOut);
    asio->ToggleOption(driver);
    ASSERT_EQ(AudioState, 2);
    const float before = rig.synth->GetSampleRate();
    // If the engine already ran at 96000 the request would ask for nothing, and the refusal would
    // not be tested.
    ASSERT_NE(before, 96000.0f);
    auto* set = on.Make<CInstSetSampleRate>(556);
    ScriptedComponent* rate = on.Source(*set, 0, kInt);
    ScriptedComponent* held = on.Sink(*set, 0, kTrigger);
    rate->intValue = 96000;
    set->L2R_TriggerId(rig.synth->NextTriggerId(), 1);
    EXPECT_EQ(rig.synth->GetSampleRate(), before);
    EXPECT_EQ(AudioState, 2) << "the driver runs again at the old rate";
    // 96000 lies inside the allowed range, so here the report comes from the driver's refusal and
    // not from the range check.
    EXPECT_EQ(held->triggers.size(), 1u);
}

TEST(SetSampleRateComponent, WithoutAnEngineNothingHappens) {
    // There is no engine to set a rate on, so the test passes if the trigger returns without a
    // crash.
    CInstSetSampleRate set(556, nullptr, nullptr, 0, 0);
    set.L2R_TriggerId(1, 1);
    SUCCEED();
}

// --- CInstXSettings

TEST(SettingsSelector, ListsSixSettingsWithItsOwnColoursAndNoBand) {
    CSynth synth;
    OnEngine on(synth);
    auto* settings = on.Make<CInstXSettings>(167);
    const std::vector<CString> expected{"Default Zoom Level",   "Sample Rate",          "ASIO Frames Prefered Size",
                                        "ASIO Frames Min Size", "ASIO Frames Max Size", "ASIO Frames Granularity"};
    EXPECT_EQ(settings->GetOptions(), expected);
    EXPECT_FALSE(settings->HasConnectionLine());
    EXPECT_EQ(settings->GetOutlineColour(), 0xff80c080u);
    EXPECT_EQ(settings->GetSelectedFillColour(), 0xff004000u);
    EXPECT_TRUE(settings->IsSingleSelection());
    EXPECT_EQ(settings->GetSelectedIndex(), -1);
    EXPECT_EQ(settings->GetEmptyText(), CString("<no devices>"));
    EXPECT_FALSE(settings->IsSelectionRefused(3));
    EXPECT_EQ(settings->GetBodyHeight(), 15.0f);
}

TEST(SettingsSelector, ReadsTheChosenSettingAndFiresOnlyWhenOneIsChosen) {
    CSynth synth;
    OnEngine on(synth);
    auto* settings = on.Make<CInstXSettings>(167);
    ScriptedComponent* chosen = on.Sink(*settings, 0, kFloat);
    // With no setting chosen (index -1), both the float and the int read give zero.
    EXPECT_EQ(ReadFloat(*settings, synth), 0.0f);
    EXPECT_EQ(settings->R2L_GetInt(synth.NextTriggerId(), 0), 0);

    settings->ToggleOption(0);
    EXPECT_EQ(chosen->triggers.size(), 1u);
    EXPECT_EQ(ReadFloat(*settings, synth), 8.0f);
    EXPECT_EQ(settings->R2L_GetInt(synth.NextTriggerId(), 0), 8);
    // Output 1 stays at zero although a setting is chosen; the value is on output 0 only.
    EXPECT_EQ(ReadFloat(*settings, synth, 1), 0.0f);
    EXPECT_EQ(settings->R2L_GetInt(synth.NextTriggerId(), 1), 0);
    // Toggling the option that is already chosen clears the choice, so the value falls back to
    // zero.
    settings->ToggleOption(0);
    EXPECT_EQ(chosen->triggers.size(), 1u) << "clearing fires nothing";
    EXPECT_EQ(ReadFloat(*settings, synth), 0.0f);

    synth.Clock().SetSampleRate(22050.75f, false);
    settings->ToggleOption(1);
    EXPECT_EQ(ReadFloat(*settings, synth), 22050.75f);
    // The int read cuts the fraction off: 22050.75 gives 22050, where rounding would give 22051.
    EXPECT_EQ(settings->R2L_GetInt(synth.NextTriggerId(), 0), 22050);
    for (int frames = 2; frames <= 5; ++frames) {
        // Each turn picks a different option, so the toggle moves the single selection on instead
        // of clearing it.
        settings->ToggleOption(frames);
        EXPECT_EQ(ReadFloat(*settings, synth), 0.0f) << "no ASIO running, setting " << frames;
    }
}

TEST(SettingsSelector, TheFrameSettingsAreTheRunningDriversSizes) {
    AudioDeviceRig rig;
    FakeAsioSettings sizes;
    sizes.minimum = 32;
    sizes.maximum = 2048;
    sizes.preferred = 128;
    sizes.granularity = 2;
    const int driver = rig.drivers.Add("Sizes", sizes);
    OnEngine on(*rig.synth);
    auto* settings = on.Make<CInstXSettings>(167);
    on.Make<CInstStreamAsioOut>(kAsioOut)->ToggleOption(driver);
    ASSERT_EQ(AudioState, 2);
    // In the order of options 2 to 5: preferred, minimum, maximum, granularity. The four values
    // differ, so two settings swapped by mistake would show.
    const std::int32_t expected[] = {128, 32, 2048, 2};
    for (int k = 0; k < 4; ++k) {
        settings->ToggleOption(2 + k);
        EXPECT_EQ(settings->R2L_GetInt(rig.synth->NextTriggerId(), 0), expected[k]) << "setting " << 2 + k;
        EXPECT_EQ(ReadFloat(*settings, *rig.synth), static_cast<float>(expected[k]));
    }
}

TEST(SettingsSelector, ItsRecordIsTheSelectorsAndSavesAgainByteForByte) {
    CSynth synth;
    OnEngine on(synth);
    auto* settings = on.Make<CInstXSettings>(167);
    settings->ToggleOption(4);
    const std::vector<std::uint8_t> stored = qm::test::StoreToBytes([&](CArchive& ar) { settings->SaveData(ar); });
    // The whole record is two floats, width and stored height, followed by the chosen index as a
    // 32-bit integer. An added or reordered field breaks this comparison.
    EXPECT_EQ(stored, qm::test::ArchiveBytes()
                          .F32(settings->GetWidth())
                          .F32(settings->GetStoredHeight())
                          .I32(4)
                          .Get());
    auto* loaded = on.Make<CInstXSettings>(167);
    EXPECT_EQ(qm::test::LoadFromBytes(stored, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(loaded->GetSelectedIndex(), 4);
    // Saving the loaded component must give the same bytes, which also checks the width and height
    // that the index check above does not cover.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); }), stored);
}

TEST(SettingsSelector, WithoutAnEngineTheSampleRateReadsZero) {
    CInstXSettings settings(167, nullptr, nullptr, 0, 0);
    // Setting 1 needs the engine's clock and reads zero without one, while setting 0 below still
    // gives 8 because it needs no engine.
    settings.SetSelectedIndex(1);
    EXPECT_EQ(settings.R2L_GetFloat(1, 0), 0.0f);
    settings.SetSelectedIndex(0);
    EXPECT_EQ(settings.R2L_GetFloat(1, 0), 8.0f);
}

// --- CInstClearAudio

class CountingSink : public qm::test::SectionSink {
public:
    using SectionSink::SectionSink;
    // Counts the call before passing it on, so the number goes up as soon as a rebuild begins.
    void Rebuild(TriggerId passId) override {
        ++rebuilds;
        SectionSink::Rebuild(passId);
    }
    int rebuilds = 0;
};

// Notes how many rebuilds had happened at the moment of each pre-compile call, which turns the
// order of the two events into a number a test can compare. The sink must outlive the watch, as it
// is held by reference.
class RecompileWatch : public IPreCompileListener {
public:
    RecompileWatch(IComponentEngine* engine, const CountingSink& sink) : IPreCompileListener(engine), m_sink(sink) {
        Register();
    }
    // Leaves the listener registry before the object goes, so the engine keeps no pointer to a
    // dead listener.
    ~RecompileWatch() override { Unregister(); }
    void OnPreCompile() override { rebuildsWhenTold.push_back(m_sink.rebuilds); }
    std::vector<int> rebuildsWhenTold;

private:
    const CountingSink& m_sink;
};

TEST(ClearAudioComponent, TellsThePreCompileListenersThenRebuildsTheCodeOnce) {
    CSynth synth;
    OnEngine on(synth);
    auto* sink = static_cast<CountingSink*>(
        on.Root()->GetContents().AddComponent(std::make_unique<CountingSink>(&synth, on.Root(), 1)));
    auto* clear = on.Make<CInstClearAudio>(501);
    RecompileWatch watch(&synth, *sink);
    const int before = sink->rebuilds;
    clear->L2R_TriggerId(synth.NextTriggerId(), 0);
    // The braces make a vector of one element with the value before. It matches only if the
    // listener was told exactly once and no rebuild had started by then.
    EXPECT_EQ(watch.rebuildsWhenTold, std::vector<int>{before});
    EXPECT_EQ(sink->rebuilds, before + 1);

    CInstClearAudio alone(501, nullptr, nullptr, 0, 0);
    alone.L2R_TriggerId(1, 0);
    // A component without an engine reaches no listener, so the watch on the other engine still
    // has its single entry.
    EXPECT_EQ(watch.rebuildsWhenTold.size(), 1u);
}

}  // namespace
