/*
 * Checks how operations cross the border of a module, between the components around it and those
 * inside. The first half turns the protocol table into one case per crossing operation and calls
 * it on a port without a module connector and on a module with indexes beyond its ports, expecting
 * neutral results and, from the port, a fixed text. The second half wires a module between an
 * outer component and inner ones and checks that values, triggers and stream passes arrive on the
 * far side, and that some queries stop at the border. Message boxes go to a CapturingMessageSink,
 * so the tests can count them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "components/frontpanel/PointArrayValue.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ComponentProtocol.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "platform/win32/AudioThread.h"
#include "support/CapturingMessageSink.h"
#include "support/ModulePorts.h"

namespace {

// Lives at namespace scope because the argument for const CString& hands out a reference to it.
const CString kMember("m");

// An argument of a forwarded call, and whether the call left it as it was. The index is the one
// under test; out-parameters start empty or at a known value; other pointers are null.
template <typename P>
struct Argument {
    // Covers types passed by value. They start as zero or empty, and the callee gets a copy, so
    // there is nothing it could change.
    P value{};
    P Get(WORD) { return value; }
    bool Unchanged() const { return true; }
};
template <>
struct Argument<WORD> {
    // The choice goes by type alone, so any WORD parameter of an operation gets the index,
    // whatever its role there.
    WORD Get(WORD index) { return index; }
    bool Unchanged() const { return true; }
};
template <typename T>
struct Argument<T*> {
    // Pointers without a specialisation of their own arrive as null, so a neutral path must not
    // read through them.
    T* Get(WORD) { return nullptr; }
    bool Unchanged() const { return true; }
};
template <>
struct Argument<int*> {
    // Starts at 5 and not at 0, so that a callee which resets the offset is noticed as well as one
    // which adds to it.
    int offset = 5;
    int* Get(WORD) { return &offset; }
    bool Unchanged() const { return offset == 5; }
};
template <>
struct Argument<char*> {
    // Counts as untouched while the first character is still NUL.
    char code[4] = {};
    char* Get(WORD) { return code; }
    bool Unchanged() const { return code[0] == 0; }
};
template <>
struct Argument<Gdiplus::RectF*> {
    // A known area that is not empty, so that clearing it would show.
    Gdiplus::RectF area{1, 2, 3, 4};
    Gdiplus::RectF* Get(WORD) { return &area; }
    bool Unchanged() const { return area.X == 1 && area.Width == 3; }
};
template <>
struct Argument<const CString&> {
    const CString& Get(WORD) { return kMember; }
    bool Unchanged() const { return true; }
};
template <typename T>
struct Argument<std::set<T>&> {
    // Starts empty, so an added item shows.
    std::set<T> items;
    std::set<T>& Get(WORD) { return items; }
    bool Unchanged() const { return items.empty(); }
};
template <typename T>
struct Argument<std::vector<T>&> {
    std::vector<T> items;
    std::vector<T>& Get(WORD) { return items; }
    bool Unchanged() const { return items.empty(); }
};
// The chain type is only declared so far; the list is never touched on these paths.
template <>
struct Argument<std::vector<GuiViewTransformChain>&> {
    std::vector<int> storage;
    std::vector<GuiViewTransformChain>& Get(WORD) {
        return reinterpret_cast<std::vector<GuiViewTransformChain>&>(storage);
    }
    bool Unchanged() const { return storage.empty(); }
};

// Calls the operation at the index and answers whether its result was the neutral one and its
// out-parameters were left alone.
template <typename R, typename... Params>
bool AnswersNeutrally(CInst& component, WORD index, R (CInst::*operation)(Params...)) {
    // One Argument per parameter, chosen by its declared type. The tuple owns the storage behind
    // pointers and references, so it stays valid through the call and can be inspected afterwards.
    // For R2L_AllocateOffsets the int* points at the 5 and the WORD is the index under test.
    std::tuple<Argument<Params>...> arguments;
    const auto call = [&](auto&... argument) { return (component.*operation)(argument.Get(index)...); };
    bool neutral = true;
    // A void operation has no result to compare, so its out-parameters alone decide.
    if constexpr (std::is_void_v<R>) {
        std::apply(call, arguments);
    } else {
        // Neutral means equal to a value-initialised R: 0 for a number, false for a bool, null for
        // a pointer, empty for a string.
        neutral = std::apply(call, arguments) == R();
    }
    // Runs after the call, on the same objects it was given. Without parameters the fold over &&
    // is true.
    return neutral && std::apply([](const auto&... argument) { return (argument.Unchanged() && ...); }, arguments);
}

// Takes the operation as a template argument, so operations with different signatures all end up
// behind the same plain function type and fit ForwardCase::call.
template <auto Operation>
bool CallNeutrally(CInst& component, WORD index) {
    return AnswersNeutrally(component, index, Operation);
}

// The macro below forms Side::direction from the protocol table, so these names must match the
// words in its direction column.
enum class Side { Pull, Push };

struct ForwardCase {
    const char* operation;
    Side side;
    bool (*call)(CInst& component, WORD index);
};

// Every operation that crosses a module border, from the protocol table.
const ForwardCase kForwarded[] = {
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, ...) \
    QM_IF_CROSSES_##border({#name, Side::direction, &CallNeutrally<&CInst::name>}, )
#include "core/ComponentOperations.def"
};

// What a port that serves no module connector shows, verbatim; several texts name another
// operation, as users have always seen them. nullptr: nothing is shown.
const std::map<std::string, const char*> kPortMessages = {
    {"R2L_AllocateOffsets", "CInstAllIn::R2L_AllocateOffsets> m_inIndex==-1"},
    {"R2L_BusAllocateOffsets", "CInstAllIn::R2L_AllocateOffsets> m_inIndex==-1"},
    {"R2L_Compile", "CInstAllIn::R2L_Compile> m_inIndex==-1"},
    {"R2L_BusCompile", "CInstAllIn::R2L_Compile> m_inIndex==-1"},
    {"R2L_InitSound", "CInstAllIn::R2L_InitSound> m_inIndex==-1"},
    {"R2L_InitData", "CInstAllIn::R2L_InitData> m_inIndex==-1"},
    {"R2L_BusInitData", "CInstAllIn::R2L_BusInitData> m_inIndex==-1"},
    {"R2L_BusInitSound", "CInstAllIn::R2L_BusInitSound> m_inIndex==-1"},
    {"R2L_GetOffset", "CInstAllIn::R2L_GetOffset> m_inIndex==-1"},
    {"R2L_BusGetOffset", "CInstAllIn::R2L_GetOffset> m_inIndex==-1"},
    {"R2L_SetMouseCapture", "CInstAllIn::R2L_Compile> m_inIndex==-1"},
    {"R2L_ReleaseMouseCapture", "CInstAllIn::R2L_Compile> m_inIndex==-1"},
    {"R2L_GetBoolean", "CInstAllIn::R2L_GetBoolean> m_inIndex==-1"},
    {"R2L_GetInt", "CInstAllIn::R2L_GetFloat> m_inIndex==-1"},
    {"R2L_GetFloat", "CInstAllIn::R2L_GetFloat> m_inIndex==-1"},
    {"R2L_GetString", "CInstAllIn::R2L_GetString> m_inIndex==-1"},
    {"R2L_GetArea", "CInstAllIn::R2L_GetArea> m_inIndex==-1"},
    {"R2L_GetStringFormat", "CInstAllIn::R2L_BusGetArea> m_inIndex==-1"},
    {"R2L_GetColor", "CInstAllIn::R2L_GetColor> m_inIndex==-1"},
    {"R2L_GetPen", "CInstAllIn::R2L_GetPen> m_inIndex==-1"},
    {"R2L_GetFont", "CInstAllIn::R2L_GetFloat> m_inIndex==-1"},
    {"R2L_GetBitmap", "CInstAllIn::R2L_GetBitmap> m_inIndex==-1"},
    {"R2L_GetMem", "CInstAllIn::R2L_GetMemArray> m_inIndex==-1"},
    {"R2L_GetIntArray", "CInstAllIn::R2L_GetIntArray> m_inIndex==-1"},
    {"R2L_GetFloatArray", "CInstAllIn::R2L_GetFloatArray> m_inIndex==-1"},
    {"R2L_GetStringArray", "CInstAllIn::R2L_GetStringArray> m_inIndex==-1"},
    {"R2L_GetBitmapArray", "CInstAllIn::R2L_GetBitmapArray> m_inIndex==-1"},
    {"R2L_GetMemArray", "CInstAllIn::R2L_GetMemArray> m_inIndex==-1"},
    {"R2L_BusGetFloat", "CInstAllIn::R2L_BusGetFloat> m_inIndex==-1"},
    {"R2L_BusGetInt", "CInstAllIn::R2L_BusGetInt> m_inIndex==-1"},
    {"R2L_BusGetString", "CInstAllIn::R2L_BusGetString> m_inIndex==-1"},
    {"R2L_BusGetArea", "CInstAllIn::R2L_BusGetArea> m_inIndex==-1"},
    {"R2L_BusGetColor", "CInstAllIn::R2L_BusGetArea> m_inIndex==-1"},
    {"R2L_BusGetPen", "CInstAllIn::R2L_BusGetPen> m_inIndex==-1"},
    {"R2L_BusGetIntArray", "CInstAllIn::R2L_BusGetIntArray> m_inIndex==-1"},
    {"R2L_BusGetFloatArray", "CInstAllIn::R2L_BusGetFloatArray> m_inIndex==-1"},
    {"R2L_BusGetStringArray", "CInstAllIn::R2L_BusGetStringArray> m_inIndex==-1"},
    {"R2L_GetInstCustom", "CInstAllIn::R2L_GetInstCustom> m_inIndex==-1"},
    {"R2L_Redraw", "CInstAllIn::R2L_GetFloat> m_inIndex==-1"},
    {"R2L_RedrawArea", "CInstAllIn::R2L_GetFloat> m_inIndex==-1"},
    {"R2L_PresetFloatAutomation", "CInstAllIn::]R2L_PresetFloatAutomation> m_inIndex==-1"},
    {"R2L_PresetFloatAutomationRecording", "CInstAllIn::]R2L_PresetFloatAutomationRecording> m_inIndex==-1"},
    {"R2L_GetWndArea", "CInstAllIn::R2L_GetWndArea> m_inIndex==-1"},
    {"R2L_GetViewArea", "CInstAllIn::R2L_GetViewArea> m_inIndex==-1"},
    {"R2L_BusSetInOutType", "CInstAllIn::R2L_BusSetInOutType> m_inIndex==-1"},
    {"R2L_GetColorMatrix", "CInstAllIn::R2L_GetColor> m_inIndex==-1"},
    {"R2L_BusGetColorMatrix", "CInstAllIn::R2L_BusGetArea> m_inIndex==-1"},
    {"R2L_BusGetNames", "CInstAllIn::R2L_BusGetNames> m_inIndex==-1"},
    {"R2L_GetView", nullptr},
    {"R2L_GetPolyStreamEndPoints", "CInstAllIn::R2L_GetPolyStreamEndPoints> m_inIndex==-1"},
    {"R2L_BusGetPolyStreamEndPoints", "CInstAllIn::R2L_AllocateOffsets> m_inIndex==-1"},
    {"L2R_GetMousePositionInfo", "CInstAllOut::L2R_GetMousePositionInfo> m_outIndex==-1"},
    {"L2R_TriggerId", "CInstAllOut::L2R_TriggerId> m_outIndex==-1"},
    {"L2R_BusTriggerId", "CInstAllOut::L2R_BusTriggerId> m_outIndex==-1"},
    {"L2R_Midi", "CInstAllOut::L2R_TriggerId> m_outIndex==-1"},
    {"L2R_MidiAllNotesOff", "CInstAllOut::L2R_MidiAllNotesOff> m_outIndex==-1"},
    {"L2R_GetGuiItems", "CInstAllOut::L2R_GetGuiItems> m_outIndex==-1"},
    {"L2R_GetPresetInsts", "CInstAllOut::L2R_GetPresetInsts> m_outIndex==-1"},
    {"L2R_MouseEvent", "CInstAllOut::L2R_TriggerId> m_outIndex==-1"},
    {"L2R_Draw", "CInstAllOut::L2R_TriggerId> m_outIndex==-1"},
    {"L2R_SetVstParameter", "CInstAllOut::L2R_SetVstParameter> m_outIndex==-1"},
    {"L2R_SetNProgs", "CInstAllOut::L2R_SetNProgs> m_outIndex==-1"},
    {"L2R_SetCurrentProg", "CInstAllOut::L2R_SetCurrentProg> m_outIndex==-1"},
    {"L2R_ClearCurrentProg", "CInstAllOut::L2R_ClearCurrentProg> m_outIndex==-1"},
    {"L2R_SaveCurrentProg", "CInstAllOut::L2R_SaveCurrentProg> m_outIndex==-1"},
    {"L2R_SetLock", "CInstAllOut::L2R_SetLock> m_outIndex==-1"},
    {"L2R_GetRule", "CInstAllOut::L2R_GetRule> m_outIndex==-1"},
    {"L2R_StreamReLink", "CInstAllOut::L2R_ReLink> m_outIndex==-1"},
    {"L2R_OffsetChange", "CInstAllOut::L2R_OffsetChange> m_outIndex==-1"},
    {"L2R_BusReLink", "CInstAllOut::L2R_BusReLink> m_outIndex==-1"},
    {"L2R_BusOffsetChange", "CInstAllOut::L2R_BusOffsetChange> m_outIndex==-1"},
    {"L2R_GetWirelessOuts", "CInstAllOut::L2R_GetWirelessOuts> m_outIndex==-1"},
    {"L2R_ViewAreaChanged", "CInstAllOut::L2R_ViewAreaChanged> m_outIndex==-1"},
    {"L2R_VoiceNew", "CInstAllOut::L2R_VoiceNew> m_outIndex==-1"},
    {"L2R_VoiceAttack", "CInstAllOut::L2R_VoiceAttack> m_outIndex==-1"},
    {"L2R_VoiceUpdate", "CInstAllOut::L2R_VoiceUpdate> m_outIndex==-1"},
    {"L2R_VoiceRelease", "CInstAllOut::L2R_VoiceRelease> m_outIndex==-1"},
    {"L2R_BusGetInputType", "CInstAllOut::L2R_BusGetInputType> m_outIndex==-1"},
    {"T_Event", "CInstAllOut::T_Event> m_outIndex==-1"},
    {"L2R_StreamIsActive", "CInstAllOut::L2R_StreamIsActive> m_outIndex==-1"},
    {"L2R_GetPolyStreamEndPoints", "CInstAllOut::L2R_GetPolyStreamEndPoints> m_outIndex==-1"},
    {"L2R_BusGetPolyStreamEndPoints", "CInstAllOut::L2R_BusGetPolyStreamEndPoints> m_outIndex==-1"},
};

TEST(BorderForwarding, TheTablesHoldEveryForwardedOperation) {
    const auto pulls = static_cast<std::size_t>(std::count_if(
        std::begin(kForwarded), std::end(kForwarded), [](const ForwardCase& c) { return c.side == Side::Pull; }));
    // A new crossing operation changes one of these counts and also needs a text in kPortMessages,
    // where the next test looks it up with at(), which throws for an unknown name.
    EXPECT_EQ(pulls, 51u);
    EXPECT_EQ(std::size(kForwarded) - pulls, 31u);
    EXPECT_EQ(kPortMessages.size(), std::size(kForwarded));
    // Together with the equal sizes above, this rules out a text left over for an operation that
    // no longer crosses, provided no operation is listed twice.
    for (const ForwardCase& c : kForwarded) EXPECT_EQ(kPortMessages.count(c.operation), 1u) << c.operation;
}

// Unregistered ports: neutral results and the message of the operation, and the module with an
// index beyond its ports: neutral results and no message.
TEST(BorderForwarding, UnregisteredPortsShowTheirTextAndBadIndexesGiveNeutralResults) {
    // Declared before the fixture, so it is built first and destroyed last.
    CapturingMessageSink sink;
    PortedModuleFixture f;
    for (int i = 0; i < 2; ++i) {
        f.AddIn(0, 2 * i);
        f.AddOut(0, 2 * i);
    }
    // The module has two ports on either side, so 0 and 1 are valid; 2 is the first index past
    // them and 0xFFFF the largest a WORD can hold.
    const WORD badIndexes[] = {2, 0xFFFF};
    for (const ForwardCase& c : kForwarded) {
        SCOPED_TRACE(c.operation);
        sink.Clear();
        // A new port per operation, because a port that has shown its text stays silent when the
        // same text comes up again. Pulls go to type 138, the number given to CInstAllIn, and
        // pushes to 139, for CInstAllOut.
        std::unique_ptr<CInst> port = c.side == Side::Pull ? CreateComponent(138, &f.synth, nullptr, 0, 0)
                                                           : CreateComponent(139, &f.synth, nullptr, 0, 0);
        EXPECT_TRUE(c.call(*port, 0));
        const auto boxes = sink.MessageBoxes();
        if (const char* message = kPortMessages.at(c.operation)) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(std::string(boxes[0].text.View()), message);
            // Compares the button bits alone, so an icon or another flag does not matter.
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Drops the port's message, so the module's silence can be checked on its own.
        sink.Clear();
        for (WORD index : badIndexes) EXPECT_TRUE(c.call(*f.module, index)) << index;
        EXPECT_TRUE(sink.MessageBoxes().empty());
    }
}

TEST(BorderForwarding, AnUnregisteredPortShowsItsMessageOnceAndNeverOnTheAudioThread) {
    CapturingMessageSink sink;
    CSynth synth;
    CInstAllIn in(138, &synth, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(in.R2L_GetFloat(1, 0), 0.0f);
    // R2L_GetInt shows the same text as R2L_GetFloat, so the four calls together give one box.
    in.R2L_GetInt(1, 0);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()), "CInstAllIn::R2L_GetFloat> m_inIndex==-1");

    CInstAllOut out(139, &synth, nullptr, 0, 0);
    // Inside the scope this thread counts as the audio thread, where the text goes to the debug
    // output instead of a box. The 100 calls must leave one line there.
    std::thread audio([&] {
        AudioThreadScope scope;
        for (int i = 0; i < 100; ++i) out.L2R_TriggerId(1, 0);
    });
    // Joined before the sink is read, so the checks do not race with the calls.
    audio.join();
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.DebugText(), "CInstAllOut::L2R_TriggerId> m_outIndex==-1\n");
    // Off the audio thread the user still hears of it, once.
    out.L2R_Midi(1, nullptr, 0);
    // L2R_Midi shares its text with L2R_TriggerId. The line logged on the audio thread must not
    // use up the box: two calls here raise the count from 1 to 2.
    out.L2R_Midi(1, nullptr, 0);
    ASSERT_EQ(sink.MessageBoxes().size(), 2u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[1].text.View()), "CInstAllOut::L2R_TriggerId> m_outIndex==-1");
}

TEST(BorderForwarding, AnUnregisteredInputPortGivesItsPullerZero) {
    CapturingMessageSink sink;
    PortedModuleFixture f;
    CInstAllIn loose(138, &f.synth, nullptr, 0, 0);
    ScriptedComponent* puller = f.Inner();
    puller->AddInput(2);
    // Links the puller directly to a port that the module does not know. The pull goes from the
    // puller's input to the port's connector and on to the port, which has no module connector to
    // ask and so answers 0.
    ConnectComponents(*f.module, *loose.GetPortConnector(), puller->In(0));
    EXPECT_EQ(puller->In(0).R2L_GetFloat(3), 0.0f);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()), "CInstAllIn::R2L_GetFloat> m_inIndex==-1");
}

// --- Through registered ports

class ForwardingSchematic : public ::testing::Test {
protected:
    // Wires one outer component to both sides of the module: its output feeds module input 0,
    // which serves in, and its input reads module output 0, which serves out. The ports are added
    // first, because the module connectors looked up here are theirs.
    void SetUp() override {
        in = f.AddIn(0, 2);
        out = f.AddOut(10, 2);
        outer = f.Outer();
        outer->AddOutput(2);
        outer->AddInput(2);
        ConnectComponents(*f.root, outer->Out(0), *f.module->GetModuleInput(0));
        ConnectComponents(*f.root, *f.module->GetModuleOutput(0), outer->In(0));
    }

    // Adds another source to the same out port on each call, so two calls give that port two
    // sources. The value can be read outside through module output 0.
    ScriptedComponent* InnerSource(float value) {
        ScriptedComponent* source = f.Inner();
        source->AddOutput(2);
        source->floatValue = value;
        ConnectComponents(*f.module, source->Out(0), *out->GetPortConnector());
        return source;
    }
    // Hangs another component on the inside of the in port, where it gets what outer sends and can
    // pull what outer supplies.
    ScriptedComponent* InnerTarget() {
        ScriptedComponent* target = f.Inner();
        target->AddInput(2);
        ConnectComponents(*f.module, *in->GetPortConnector(), target->In(0));
        return target;
    }

    // First among the members, so it exists before the fixture is built and until after it is
    // gone.
    CapturingMessageSink sink;
    PortedModuleFixture f;
    CInstAllIn* in = nullptr;
    CInstAllOut* out = nullptr;
    ScriptedComponent* outer = nullptr;
};

TEST_F(ForwardingSchematic, AFloatPulledFromAModuleOutputIsTheSumOfItsInsideSources) {
    InnerSource(1.5f);
    InnerSource(2.25f);
    // 1.5 + 2.25 = 3.75 is exact in binary, so plain equality works. The same sum is then asked of
    // the module directly, with a new id.
    EXPECT_EQ(outer->In(0).R2L_GetFloat(7), 3.75f);
    EXPECT_EQ(f.module->R2L_GetFloat(8, 0), 3.75f);
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(ForwardingSchematic, AnOutputPortWithNothingInsideGivesZeroAndAnEmptyString) {
    EXPECT_EQ(outer->In(0).R2L_GetFloat(7), 0.0f);
    // The port is registered and merely has no source, so the answers are neutral without the
    // message an unregistered port would show.
    EXPECT_TRUE(f.module->R2L_GetString(8, 0).IsEmpty());
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(ForwardingSchematic, StringsAndValuesCrossInBothDirections) {
    ScriptedComponent* source = f.Inner();
    // Wired by hand, since InnerSource would add an output of type 2 and this source needs type 1.
    source->AddOutput(1);
    source->stringValue = "inside";
    ConnectComponents(*f.module, source->Out(0), *out->GetPortConnector());
    EXPECT_EQ(outer->In(0).R2L_GetString(7), CString("inside"));
    outer->floatValue = 4.0f;
    ScriptedComponent* target = InnerTarget();
    // The opposite way: a component inside pulls, and the value comes from outer through the
    // module input.
    EXPECT_EQ(target->In(0).R2L_GetFloat(9), 4.0f);
}

TEST_F(ForwardingSchematic, ATriggerIntoTheModuleReachesEveryInsideTargetOnce) {
    ScriptedComponent* a = InnerTarget();
    ScriptedComponent* b = InnerTarget();
    outer->Out(0).Send(11);
    ASSERT_EQ(a->triggers.size(), 1u);
    ASSERT_EQ(b->triggers.size(), 1u);
    EXPECT_EQ(a->triggers[0].id, 11u);
    // The input of outer hangs on the module output, but nothing inside joins in to out, so the
    // trigger must not come back.
    EXPECT_TRUE(outer->triggers.empty());
}

TEST_F(ForwardingSchematic, ATriggerFromInsideLeavesThroughTheModuleOutput) {
    ScriptedComponent* source = InnerSource(0);
    source->Out(0).Send(12);
    ASSERT_EQ(outer->triggers.size(), 1u);
    EXPECT_EQ(outer->triggers[0].id, 12u);
    // Index 0 is the input of outer that SetUp joined to the module output.
    EXPECT_EQ(outer->triggers[0].index, 0);
}

class StreamActivityProbe : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Counts the questions and says yes, so a test can tell a fresh question from an answer that
    // was kept.
    bool L2R_StreamIsActive(TriggerId, WORD) override {
        ++asked;
        return true;
    }
    PointArrayValue points;
    // Not null, so a null seen beyond the border can't have come from here.
    PointArrayValue* R2L_GetPointArray(TriggerId, WORD) override { return &points; }
    int asked = 0;
};

TEST_F(ForwardingSchematic, StreamActivityIsAskedOutsideOncePerPassId) {
    // The module's surroundings take ownership of the probe; the raw pointer is kept to read its
    // counter.
    auto* probe = static_cast<StreamActivityProbe*>(
        f.root->GetContents().AddComponent(std::make_unique<StreamActivityProbe>(&f.synth, f.root)));
    probe->AddInput(39);
    ConnectComponents(*f.root, *f.module->GetModuleOutput(0), probe->In(0));
    EXPECT_TRUE(out->L2R_StreamIsActive(21, 0));
    // The second question with id 21 must be answered from the first, leaving the probe's count at
    // 1. Id 22 starts a new pass and raises it to 2.
    EXPECT_TRUE(out->L2R_StreamIsActive(21, 0));
    EXPECT_EQ(probe->asked, 1);
    EXPECT_TRUE(out->L2R_StreamIsActive(22, 0));
    EXPECT_EQ(probe->asked, 2);
}

TEST_F(ForwardingSchematic, PointArraysAndInputTypesDoNotCrossTheBorder) {
    auto* inside = static_cast<StreamActivityProbe*>(
        f.module->GetContents().AddComponent(std::make_unique<StreamActivityProbe>(&f.synth, f.module)));
    inside->AddOutput(2);
    ConnectComponents(*f.module, inside->Out(0), *out->GetPortConnector());
    // Shows that the array is reachable at the port's inner connector, so the null from the module
    // below is the work of the border.
    ASSERT_NE(out->GetPortConnector()->R2L_GetPointArray(1), nullptr);
    EXPECT_EQ(f.module->R2L_GetPointArray(1, 0), nullptr);

    ScriptedComponent* target = InnerTarget();
    // The target would answer 7, so the zeros below show that the question does not get inside.
    target->inputTypeAnswer = 7;
    EXPECT_EQ(outer->Out(0).L2R_GetInputType(2), 0);
    EXPECT_EQ(f.module->L2R_GetInputType(2, 0), 0);
}

TEST_F(ForwardingSchematic, InitDataLeavesTheSoundProcessWithThePortItPasses) {
    char storage = 0;
    auto* process = reinterpret_cast<CMonoSoundProcess*>(&storage);  // never dereferenced
    // Calls on the module's output side reach the out port, which keeps the process; the in port
    // keeps the one passed to it directly.
    f.module->R2L_InitData(1, process, 0);
    EXPECT_EQ(out->GetSoundProcess(), process);
    in->R2L_InitData(1, process, 0);
    EXPECT_EQ(in->GetSoundProcess(), process);
    // Index 5 is past the module's single output, so the null must not reach the port or replace
    // the process it holds.
    f.module->R2L_InitData(1, nullptr, 5);
    EXPECT_EQ(out->GetSoundProcess(), process);
}

// A stream source: reserves 16 bytes, answers its offset and records the process it was given.
class StreamPassProbe : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Adds to the caller's offset instead of setting it, so a source visited twice would show in
    // the sum as well as in the counter.
    void R2L_AllocateOffsets(TriggerId, int* offset, WORD) override {
        ++allocations;
        *offset += 16;
    }
    int R2L_GetOffset(TriggerId, WORD) override { return 48; }
    void R2L_InitData(TriggerId, CMonoSoundProcess* process, WORD) override { initialised = process; }
    int allocations = 0;
    // Stays null until a pass reaches this source, so a pass that got lost can be told apart.
    CMonoSoundProcess* initialised = nullptr;
};

constexpr ConnectorTypeId kStream = 39;

TEST_F(ForwardingSchematic, StreamPassesReachTheSourcesOnTheFarSideOfEitherPort) {
    auto* inside = static_cast<StreamPassProbe*>(
        f.module->GetContents().AddComponent(std::make_unique<StreamPassProbe>(&f.synth, f.module)));
    inside->AddOutput(kStream);
    // Set before the connection is made, so both ends are of the stream type when they are joined.
    out->GetPortConnector()->SetType(kStream);
    ConnectComponents(*f.module, inside->Out(0), *out->GetPortConnector());
    int offset = 100;
    f.module->R2L_AllocateOffsets(31, &offset, 0);
    // 100 + 16 = 116: the inside source was reached once. A second visit would give 132.
    EXPECT_EQ(offset, 116);
    EXPECT_EQ(inside->allocations, 1);
    // 48 is the probe's fixed answer, so it must have come from the inside source.
    EXPECT_EQ(f.module->R2L_GetOffset(31, 0), 48);
    char storage = 0;
    auto* process = reinterpret_cast<CMonoSoundProcess*>(&storage);  // never dereferenced
    f.module->R2L_InitData(31, process, 0);
    EXPECT_EQ(inside->initialised, process);

    // The same passes the other way: a port inside the module asks a source that lies outside it.
    auto* outside = static_cast<StreamPassProbe*>(
        f.root->GetContents().AddComponent(std::make_unique<StreamPassProbe>(&f.synth, f.root)));
    outside->AddOutput(kStream);
    CInstAllIn* streamIn = f.AddIn(0, 6);
    // Looked up by its port, so the test does not depend on where the module lists the new input.
    CConnectorIn* moduleInput = f.module->FindInputForPort(streamIn);
    moduleInput->SetType(kStream);
    ConnectComponents(*f.root, outside->Out(0), *moduleInput);
    EXPECT_EQ(streamIn->R2L_GetOffset(32, 0), 48);
    // The offset carries on from the first half, so the visit counter is checked here and not the
    // sum.
    streamIn->R2L_AllocateOffsets(32, &offset, 0);
    EXPECT_EQ(outside->allocations, 1);
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

}  // namespace
