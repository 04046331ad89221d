/*
 * Drives the Wiimote component, and the IR and nunchuk components that read from it, by triggering
 * inputs and comparing which outputs reach a scripted sink. A state placed in the fake remote
 * becomes visible once the Wiimote component ticks; the readers then pick it up at their own next
 * trigger. Connecting enters the remote in WiimoteList, where readers find it by a number counted
 * from 1. That list is shared by the whole process, so the tests rely on a component taking its
 * remote off when it is stopped or destroyed. One test swaps the fake remote for the real wrapper
 * over a fake driver library with a reader thread.
 */
#include "components/io/devices/CInstWiimote.h"

#include <gtest/gtest.h>
#include <xwiimote.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <set>
#include <vector>

#include "components/io/devices/CInstWiiNunchuck.h"
#include "components/io/devices/CInstWiimoteIR.h"
#include "components/io/devices/WiimoteList.h"
#include "TestPaths.h"
#include "devices/wiimote/XwiimoteWiimote.h"
#include "support/FakeDriverLibrary.h"
#include "support/FakeWiimote.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

// The four LED inputs are consecutive, 1 to 4, which lets the tests reach them as kLed1In + k.
enum WiimoteInput { kConnectIn = 0, kLed1In = 1, kLed3In = 3, kRumbleIn = 5 };
// Outputs 1 to 11 are the buttons, 12 to 16 pitch, roll and the three accelerations, and 17 the
// number in the list. The last name is the count, one past the final output.
enum WiimoteOutput { kConnectedOut = 0, kPitchOut = 12, kAccelZOut = 16, kNumberOut = 17, kWiimoteOutputs = 18 };

// The outputs that fired since the last call, in order.
class FiredSince {
public:
    // Refers to the rig's own pointer instead of copying it, so the rig must outlive this object.
    explicit FiredSince(ScriptedComponent*& sink) : m_sink(sink) {}
    // Remembers how many pushes were already handed out and returns those after them. Calling it
    // and ignoring the result skips everything so far. Clearing the sink's list by hand would
    // leave the mark too high, and the next call would miss pushes.
    std::vector<WORD> operator()() {
        std::vector<WORD> fired;
        for (std::size_t i = m_seen; i < m_sink->triggers.size(); ++i) fired.push_back(m_sink->triggers[i].index);
        m_seen = m_sink->triggers.size();
        return fired;
    }

private:
    ScriptedComponent*& m_sink;
    std::size_t m_seen = 0;
};

// The end is left out: Range(12, 18) gives 12 to 17.
std::vector<WORD> Range(WORD from, WORD to) {
    std::vector<WORD> outputs;
    for (WORD output = from; output < to; ++output) outputs.push_back(output);
    return outputs;
}

// A Wiimote component on a fake remote, wired to a scripted source and sink.
struct WiimoteRig {
    explicit WiimoteRig(std::set<WORD> unlinked = {})
        : rig(
              [this](CSynth* synth, CInstCustom* root) {
                  // The component takes over the remote, so a plain pointer is kept aside for
                  // scripting it. That pointer is valid as long as the component lives.
                  auto remote = std::make_unique<FakeWiimote>();
                  fake = remote.get();
                  return std::make_unique<CInstWiimote>(CInstWiimote::kTypeId, synth, root, 0, 0, std::move(remote));
              },
              std::move(unlinked)) {}

    CInstWiimote& Component() { return *rig.component; }
    void Connect() { rig.Trigger(kConnectIn); }
    bool Flag(WORD output) { return Component().R2L_GetBoolean(Component().NextTriggerId(), output); }
    float Value(WORD output) { return Component().R2L_GetFloat(Component().NextTriggerId(), output); }
    int Number() { return Component().R2L_GetInt(Component().NextTriggerId(), kNumberOut); }

    // Must stay declared before rig: the constructor of rig runs the lambda that sets this
    // pointer, and a later declaration would reset it to null afterwards.
    FakeWiimote* fake = nullptr;
    WiredComponent<CInstWiimote> rig;
    // Declared after rig because it binds to the sink pointer inside it.
    FiredSince fired{rig.sink};
};

// A state with these button bits set and the other fields at their defaults.
WiimoteState Pressed(std::uint16_t buttons) {
    WiimoteState state;
    state.buttons = buttons;
    return state;
}

}  // namespace

TEST(WiimoteComponent, ConnectingWithTheLedInputsUnlinkedLightsAllFourAndListsTheRemote) {
    WiimoteRig wii({1, 2, 3, 4, 5});
    wii.Connect();
    // One LED call with all four bits set and no rumble call: with these inputs unlinked,
    // connecting does not go on to read them.
    EXPECT_EQ(wii.fake->leds, std::vector<unsigned>{0x0F});
    EXPECT_TRUE(wii.fake->rumble.empty());
    EXPECT_EQ(wii.fake->extensionInitialisations, 1);
    EXPECT_TRUE(wii.Flag(kConnectedOut));
    EXPECT_EQ(wii.Number(), 1);
    EXPECT_EQ(WiimoteList::At(1), wii.fake);
    EXPECT_EQ(wii.fired(), std::vector<WORD>{kConnectedOut});

    // Connected already: a second trigger asks the library for nothing.
    wii.Connect();
    // The counter counts attempts to connect, so 1 shows that the second trigger never reached the
    // remote.
    EXPECT_EQ(wii.fake->connects, 1);
    EXPECT_EQ(WiimoteList::Size(), 1u);
}

TEST(WiimoteComponent, WithTheFirstLedInputLinkedTheLedsAndRumbleFollowTheInputsAtOnce) {
    WiimoteRig wii;
    wii.rig.bools[kLed1In] = true;
    wii.rig.bools[kLed3In] = true;
    wii.rig.bools[kRumbleIn] = true;
    wii.Connect();
    // Connecting first lights all four, then applies the inputs: LED 1 is bit 0 and LED 3 is bit
    // 2, so the second mask is 1 + 4 = 0x05.
    EXPECT_EQ(wii.fake->leds, (std::vector<unsigned>{0x0F, 0x05}));
    EXPECT_EQ(wii.fake->rumble, std::vector<bool>{true});

    // A trigger on any LED input sets all four from the inputs.
    const struct {
        // Entry k of leds stands for bit k of the mask: with the second and fourth on, 2 + 8 gives
        // 0xA.
        bool leds[4];
        unsigned mask;
    } cases[] = {{{false, false, false, false}, 0x0}, {{false, true, false, true}, 0xA}, {{true, true, true, true}, 0xF}};
    for (const auto& c : cases) {
        for (WORD k = 0; k < 4; ++k) wii.rig.bools[static_cast<WORD>(kLed1In + k)] = c.leds[k];
        // Only the third LED input is triggered, yet the mask must reflect all four values set
        // just above.
        wii.rig.Trigger(static_cast<WORD>(kLed1In + 2));
        EXPECT_EQ(wii.fake->leds.back(), c.mask);
    }
    wii.rig.bools[kRumbleIn] = false;
    wii.rig.Trigger(kRumbleIn);
    EXPECT_EQ(wii.fake->rumble, (std::vector<bool>{true, false}));
}

TEST(WiimoteComponent, NoRemoteAvailableLeavesEverythingAsItWas) {
    WiimoteRig wii;
    wii.fake->available = false;
    wii.Connect();
    // The attempt was made and failed; after that no LED is set, no output fires and the list
    // stays empty.
    EXPECT_EQ(wii.fake->connects, 1);
    EXPECT_TRUE(wii.fake->leds.empty());
    EXPECT_FALSE(wii.Flag(kConnectedOut));
    EXPECT_EQ(wii.Number(), 0);
    EXPECT_EQ(WiimoteList::Size(), 0u);
    EXPECT_TRUE(wii.fired().empty());
}

TEST(WiimoteComponent, EachButtonFiresOnlyItsOutput) {
    // Pairs a bit position in the button word with the output it drives. Bit 11, the mask 0x0800,
    // belongs to output 1.
    const struct {
        int bit;
        WORD output;
    } table[] = {{11, 1}, {10, 2}, {3, 3}, {2, 4}, {0, 5}, {1, 6}, {12, 7}, {4, 8}, {15, 9}, {9, 10}, {8, 11}};
    WiimoteRig wii;
    wii.Connect();
    // Discards the push that connecting caused, so the first row sees just its own.
    wii.fired();
    for (const auto& row : table) {
        SCOPED_TRACE(row.bit);
        wii.fake->Change(Pressed(static_cast<std::uint16_t>(1u << row.bit)));
        wii.Component().Tick();
        // The changed button comes first. Outputs 12 to 17 follow because a refresh that reports a
        // change fires them whether or not motion differed.
        std::vector<WORD> expected{row.output};
        for (WORD output = kPitchOut; output <= kNumberOut; ++output) expected.push_back(output);
        EXPECT_EQ(wii.fired(), expected);
        for (WORD output = 1; output <= 11; ++output) EXPECT_EQ(wii.Flag(output), output == row.output) << output;

        // Letting go is a change as well, so the same output fires again, now reading false.
        wii.fake->Change(Pressed(0));
        wii.Component().Tick();
        EXPECT_EQ(wii.fired().front(), row.output);
        EXPECT_FALSE(wii.Flag(row.output));
    }
    // Bits the Part gives no output (5, 6, 7, 13, 14) fire none.
    wii.fake->Change(Pressed(0x60E0));
    // 0x60E0 is made of bits 5, 6 and 7 (0xE0) and bits 13 and 14 (0x6000). The refresh still
    // counts as a change, so the motion and number outputs fire without any button output.
    wii.Component().Tick();
    EXPECT_EQ(wii.fired(), Range(kPitchOut, kWiimoteOutputs));
}

TEST(WiimoteComponent, ATickShowsMotionOnlyWhenTheRefreshReportsChanges) {
    WiimoteRig wii;
    wii.Connect();
    wii.fired();
    // Nothing was changed in the fake remote, so this tick must stay silent even though the remote
    // is connected.
    wii.Component().Tick();
    EXPECT_TRUE(wii.fired().empty());

    WiimoteState state;
    state.pitch = 30.0f;
    state.roll = -45.0f;
    state.accelX = 0.5f;
    state.accelY = -0.25f;
    state.accelZ = 1.0f;
    wii.fake->Change(state, wiimote::kAccelChanged);
    wii.Component().Tick();
    EXPECT_EQ(wii.fired(), Range(kPitchOut, kWiimoteOutputs));
    const float expected[] = {30.0f, -45.0f, 0.5f, -0.25f, 1.0f};
    for (WORD k = 0; k < 5; ++k) EXPECT_EQ(wii.Value(static_cast<WORD>(kPitchOut + k)), expected[k]);
    // The number output answers through the integer read; asked for a float it gives 0, although
    // the remote is number 1.
    EXPECT_EQ(wii.Value(kNumberOut), 0.0f);
}

TEST(WiimoteComponent, ALostConnectionFiresOutputZeroOnceAndKeepsTheRemoteListed) {
    WiimoteRig wii;
    wii.Connect();
    wii.fired();
    wii.fake->LoseConnection();
    // Bit 11 would turn output 1 on if the lost remote were still refreshed.
    wii.fake->Change(Pressed(0x0800));
    wii.Component().Tick();
    // The second tick shows that the loss is reported at the moment of change and not repeated
    // while the remote stays away.
    wii.Component().Tick();
    EXPECT_EQ(wii.fired(), std::vector<WORD>{kConnectedOut});
    EXPECT_FALSE(wii.Flag(kConnectedOut));
    EXPECT_FALSE(wii.Flag(1)) << "no state is refreshed from a lost remote";
    EXPECT_EQ(WiimoteList::At(1), wii.fake);

    // Connected again, it keeps its one place in the list.
    wii.Connect();
    // The remote was never taken off the list when the connection broke, so reconnecting must find
    // it there instead of adding a second entry.
    EXPECT_TRUE(wii.Flag(kConnectedOut));
    EXPECT_EQ(wii.Number(), 1);
    EXPECT_EQ(WiimoteList::Size(), 1u);
}

TEST(WiimoteComponent, TheReportTypeFollowsTheNunchukInAndOut) {
    WiimoteRig wii;
    wii.Connect();
    // Connecting without an extension asks for 0x33. The later entries come from the plug and
    // unplug calls alone, with no tick in between, so the change callback makes the choice.
    EXPECT_EQ(wii.fake->reportTypes, std::vector<int>{0x33});
    wii.fake->PlugExtension(wiimote::Extension::kNunchuk, wiimote::kNunchukChanged);
    EXPECT_EQ(wii.fake->reportTypes.back(), 0x37);
    wii.fake->UnplugExtension();
    EXPECT_EQ(wii.fake->reportTypes, (std::vector<int>{0x33, 0x37, 0x33}));
}

TEST(WiimoteComponent, TheChangeCallbackPicksReportTypesAndInitialisesExtensions) {
    using wiimote::Extension;
    // One report to the callback: the extension present, whether one is waiting to be initialised,
    // the change flags, then the expected report types and number of initialisations.
    struct Case {
        const char* name;
        Extension extension;
        bool waiting;
        unsigned changes;
        std::vector<int> reportTypes;
        int initialisations;
    };
    // A connection picks 0x33 without an extension and 0x37 with a known one, while an unknown one
    // leaves the report type alone. Extension data asks for 0x37 again only if neither the ignored
    // flag nor the extension-connected flag comes with it. A partly inserted extension is
    // initialised only when it is waiting.
    const Case cases[] = {
        {"connected without extension", Extension::kNone, false, wiimote::kConnected, {0x33}, 0},
        {"connected with a nunchuk", Extension::kNunchuk, false, wiimote::kConnected, {0x37}, 0},
        {"connected with an unknown extension", Extension::kOther, false, wiimote::kConnected, {}, 0},
        {"extension data, unknown extension", Extension::kOther, false, wiimote::kNunchukChanged, {}, 0},
        {"extension data, known extension", Extension::kClassicController, false, 0x4000, {0x37}, 0},
        {"ignored with extension data", Extension::kNunchuk, false, wiimote::kIgnoredChange | wiimote::kNunchukChanged, {}, 0},
        {"partly inserted, ready", Extension::kNone, true, wiimote::kExtensionPartlyInserted, {}, 1},
        {"partly inserted, not ready", Extension::kNone, false, wiimote::kExtensionPartlyInserted, {}, 0},
        {"connected extension alone", Extension::kNunchuk, false, wiimote::kExtensionConnected | wiimote::kNunchukChanged, {}, 0},
        {"disconnected", Extension::kNone, false, wiimote::kExtensionDisconnected, {0x33}, 0},
        {"flag outside the mask", Extension::kNone, false, 0x2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deliberately not connected: connecting initialises the extension once and picks a report
        // type itself, which would spoil the counts below.
        WiimoteRig wii;
        // The callback is registered when the component is built, before any connection. The mask
        // has bit 0 and bits 9 to 26 set, so 0x2 in the last row lies outside it and 0x4000 lies
        // inside.
        EXPECT_EQ(wii.fake->callbackMask, 0x7FFFE01u);
        wii.fake->extension = c.extension;
        wii.fake->extensionWaiting = c.waiting;
        wii.fake->Report(c.changes);
        EXPECT_EQ(wii.fake->reportTypes, c.reportTypes);
        EXPECT_EQ(wii.fake->extensionInitialisations, c.initialisations);
    }
}

TEST(WiimoteComponent, StopLetsTheRemoteGoAndFiresOutputSeventeen) {
    WiimoteRig wii;
    wii.Connect();
    wii.fired();
    wii.Component().Stop();
    // Stopping fires the number output, which falls to 0. Output 0 already reads false but is not
    // fired.
    EXPECT_EQ(wii.fired(), std::vector<WORD>{kNumberOut});
    EXPECT_EQ(wii.Number(), 0);
    EXPECT_FALSE(wii.Flag(kConnectedOut));
    EXPECT_EQ(wii.fake->disconnects, 1);
    EXPECT_EQ(WiimoteList::Size(), 0u);
    wii.fake->Change(Pressed(0x0800));
    wii.Component().Tick();
    EXPECT_TRUE(wii.fired().empty()) << "a stopped remote is not read";
}

TEST(WiimoteComponent, ARemoteThatMovesDownTheListShowsItsNewNumber) {
    WiimoteRig first;
    WiimoteRig second;
    first.Connect();
    second.Connect();
    EXPECT_EQ(second.Number(), 2);
    second.fired();
    // The first remote leaves the list, so the second moves from place 2 to place 1. Its component
    // fires the number output straight away, without a tick.
    first.Component().Stop();
    EXPECT_EQ(second.Number(), 1);
    EXPECT_EQ(second.fired(), std::vector<WORD>{kNumberOut});
    EXPECT_EQ(WiimoteList::At(1), second.fake);
}

TEST(WiimoteComponent, DestructionTakesTheRemoteOffTheList) {
    {
        // Stop is not called here, so leaving the block tests that the destructor alone removes
        // the entry. A remote left behind would be a dangling pointer for the readers.
        WiimoteRig wii;
        wii.Connect();
        EXPECT_EQ(WiimoteList::Size(), 1u);
    }
    EXPECT_EQ(WiimoteList::Size(), 0u);
}

TEST(WiimoteComponent, OnLoadedFiresEveryOutputWithItsOwnTriggerId) {
    WiimoteRig wii;
    WiredComponent<CInstWiimoteIR> ir(CInstWiimoteIR::kTypeId);
    WiredComponent<CInstWiiNunchuck> nunchuk(CInstWiiNunchuck::kTypeId);
    // The components and their output counts: 18, 13 and 10. None is connected, so the pushes come
    // from OnLoaded and not from remote data.
    const struct {
        CInst* component;
        ScriptedComponent* sink;
        std::size_t outputs;
    } cases[] = {{wii.rig.component, wii.rig.sink, 18}, {ir.component, ir.sink, 13}, {nunchuk.component, nunchuk.sink, 10}};
    for (const auto& c : cases) {
        // Wiring alone can fire outputs, so those pushes are dropped before the count is taken.
        c.sink->triggers.clear();
        c.component->OnLoaded();
        ASSERT_EQ(c.sink->triggers.size(), c.outputs);
        std::set<TriggerId> ids;
        for (std::size_t i = 0; i < c.outputs; ++i) {
            EXPECT_EQ(c.sink->triggers[i].index, i);
            ids.insert(c.sink->triggers[i].id);
        }
        // The set keeps one copy of equal ids, so matching the number of outputs means no id was
        // used twice.
        EXPECT_EQ(ids.size(), c.outputs);
    }
}

TEST(WiimoteComponent, WithoutTheLibraryConnectingDoesNothing) {
    WiredComponent<CInstWiimote> rig([](CSynth* synth, CInstCustom* root) {
        return std::make_unique<CInstWiimote>(CInstWiimote::kTypeId, synth, root, 0, 0,
                                              std::make_unique<XwiimoteWiimote>("libxwiimote-missing.so.2"));
    });
    rig.Trigger(kConnectIn);
    // A tick after the failed connection has to be harmless as well.
    rig.component->Tick();
    EXPECT_TRUE(rig.sink->triggers.empty());
    EXPECT_FALSE(rig.component->R2L_GetBoolean(rig.component->NextTriggerId(), kConnectedOut));
    EXPECT_EQ(WiimoteList::Size(), 0u);
}

TEST(WiimoteComponentOnTheLibrary, LightsTheLedsReadsButtonsAndOpensAPluggedNunchukFromTheReaderThread) {
    const std::string path = std::string(QM_TEST_DRIVER_LIBRARIES) + "/all/libxwiimote.so.2";
    // The controls and the remote below are given the same library path, so what the controls
    // script is what the remote meets.
    FakeDriverLibrary fake(path, "xwiimote");
    const auto setRemotes = fake.Control<void (*)(int)>("set_remotes");
    const auto plug = fake.Control<void (*)(const char*, unsigned)>("plug");
    const auto push = fake.Control<void (*)(unsigned, const int*)>("push");
    // If a control function were missing, calling it below would crash instead of failing the
    // test.
    ASSERT_TRUE(setRemotes && plug && push);
    setRemotes(1);
    WiredComponent<CInstWiimote> rig(
        [&](CSynth* synth, CInstCustom* root) {
            return std::make_unique<CInstWiimote>(CInstWiimote::kTypeId, synth, root, 0, 0,
                                                  std::make_unique<XwiimoteWiimote>(path));
        },
        {1, 2, 3, 4, 5});
    CInstWiimote& wii = *rig.component;
    // Ticks until the condition holds or two seconds have passed. The ticking is needed because
    // events arrive on the reader thread but reach the outputs through Tick. The condition is
    // checked once more at the end, so a change during the last sleep still counts.
    auto waitFor = [&](auto condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            wii.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    // Searches the library's call log for the call written out with its arguments.
    auto called = [&](const std::string& call) { return fake.Calls().find(call) != std::string::npos; };

    rig.Trigger(kConnectIn);
    EXPECT_TRUE(wii.R2L_GetBoolean(wii.NextTriggerId(), kConnectedOut));
    for (int led = 1; led <= 4; ++led) EXPECT_TRUE(called("xwii_iface_set_led(" + std::to_string(led) + ",1)"));

    const int pressA[] = {XWII_KEY_A, 1};
    push(XWII_EVENT_KEY, pressA);
    EXPECT_TRUE(waitFor([&] { return wii.R2L_GetBoolean(wii.NextTriggerId(), 1); })) << "button A on output 1";

    fake.Reset();
    plug("nunchuk", XWII_IFACE_NUNCHUK);
    // The extension is opened with the writable flag added to its interface bit, while the close
    // below names the interface bit alone.
    EXPECT_TRUE(waitFor([&] { return called("xwii_iface_open(" + std::to_string(XWII_IFACE_NUNCHUK | XWII_IFACE_WRITABLE) + ")"); }))
        << fake.Calls();
    plug("none", 0);
    EXPECT_TRUE(waitFor([&] { return called("xwii_iface_close(" + std::to_string(XWII_IFACE_NUNCHUK) + ")"); }))
        << fake.Calls();

    wii.Stop();
    // Stopping must give the interface back to the library and also take the remote off the list.
    EXPECT_TRUE(called("xwii_iface_unref()"));
    EXPECT_EQ(WiimoteList::Size(), 0u);
}

// --- The IR and nunchuk components, reading a connected fake remote

namespace {

// Both readers take the remote's number at input 0 and show at output 0 whether it was found.
enum { kNumberIn = 0, kFoundOut = 0 };

// Gives each test one connected remote with the number 1, which the readers look up through the
// list.
struct ReaderRig : ::testing::Test {
    void SetUp() override {
        wii.Connect();
        ASSERT_EQ(WiimoteList::At(1), wii.fake);
    }
    // The remote's next tick hands this state over.
    void Show(const WiimoteState& state) {
        wii.fake->Change(state);
        wii.Component().Tick();
    }
    // Being a member, it is destroyed after the test body, so the readers created there are gone
    // before the remote is.
    WiimoteRig wii;
};

using WiimoteIRComponent = ReaderRig;
using WiiNunchuckComponent = ReaderRig;

}  // namespace

TEST_F(WiimoteIRComponent, ADotFiresWhileSeenAndOnceMoreAsItLeavesTheView) {
    WiredComponent<CInstWiimoteIR> ir(CInstWiimoteIR::kTypeId);
    FiredSince fired(ir.sink);
    fired();  // the link of input 0 ran an update
    ir.ints[kNumberIn] = 1;
    auto bools = [&](WORD output) { return ir.component->R2L_GetBoolean(ir.component->NextTriggerId(), output); };
    auto floats = [&](WORD output) { return ir.component->R2L_GetFloat(ir.component->NextTriggerId(), output); };

    WiimoteState state;
    // Each dot has three outputs starting at 1 + 3 * index: seen and two coordinates. Dot 0 uses 1
    // to 3, and dot 3 uses 10 to 12.
    state.ir[0] = {true, 0.25f, 0.5f};
    state.ir[3] = {true, 1.0f, 0.0f};
    Show(state);
    ir.Trigger(kNumberIn);
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 1, 2, 3, 10, 11, 12}));
    EXPECT_TRUE(bools(kFoundOut));
    EXPECT_TRUE(bools(1));
    EXPECT_EQ(floats(2), 0.25f);
    EXPECT_EQ(floats(3), 0.5f);
    EXPECT_FALSE(bools(4));
    EXPECT_TRUE(bools(10));
    EXPECT_EQ(floats(11), 1.0f);

    // An empty dot is not seen. Its three outputs must fire this one time so that whatever follows
    // them receives false and zeros; dot 3 is still in view and fires as before.
    state.ir[0] = {};
    Show(state);
    ir.Trigger(kNumberIn);
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 1, 2, 3, 10, 11, 12}));
    EXPECT_FALSE(bools(1));
    EXPECT_EQ(floats(2), 0.0f);
    EXPECT_EQ(floats(3), 0.0f);

    // Dot 0 was already hidden at the previous trigger, so it now stays silent like dots 1 and 2.
    ir.Trigger(kNumberIn);
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 10, 11, 12})) << "dots that stay hidden fire nothing";
}

TEST_F(WiimoteIRComponent, ANumberOutsideTheListShowsNotFoundAndZeros) {
    WiimoteState state;
    // All four dots are in view, so zeros below can only come from the failed lookup.
    for (auto& dot : state.ir) dot = {true, 0.5f, 0.5f};
    Show(state);
    // One remote is listed, so 1 is the sole valid number; these lie just below it, negative, just
    // above and far beyond.
    for (int number : {0, -1, 2, 1000}) {
        SCOPED_TRACE(number);
        WiredComponent<CInstWiimoteIR> ir(CInstWiimoteIR::kTypeId);
        ir.ints[kNumberIn] = number;
        ir.Trigger(kNumberIn);
        EXPECT_FALSE(ir.component->R2L_GetBoolean(ir.component->NextTriggerId(), kFoundOut));
        for (WORD output = 1; output < 13; ++output) {
            EXPECT_FALSE(ir.component->R2L_GetBoolean(ir.component->NextTriggerId(), output));
            EXPECT_EQ(ir.component->R2L_GetFloat(ir.component->NextTriggerId(), output), 0.0f);
        }
    }
}

TEST_F(WiimoteIRComponent, AChangeOfLinksLooksTheRemoteUpAndFiresOutputZero) {
    WiredComponent<CInstWiimoteIR> ir(CInstWiimoteIR::kTypeId);
    FiredSince fired(ir.sink);
    fired();
    ir.ints[kNumberIn] = 1;
    // Only the lookup runs here. The dot outputs stay silent because no trigger has read the
    // remote's state yet.
    ir.component->OnInputLinksChanged(kNumberIn);
    EXPECT_EQ(fired(), std::vector<WORD>{kFoundOut});
    EXPECT_TRUE(ir.component->R2L_GetBoolean(ir.component->NextTriggerId(), kFoundOut));
}

TEST_F(WiiNunchuckComponent, NumberZeroShowsNotFoundAndFiresEveryOutputAtEachTrigger) {
    WiimoteState state;
    // The fields are the two buttons, C and Z, followed by seven values for outputs 3 to 9. They
    // are filled so that a wrong lookup would show up as something other than false and 0.
    state.nunchuk = {true, true, 0.5f, -0.5f, 10.0f, 20.0f, 0.1f, 0.2f, 0.3f};
    Show(state);
    WiredComponent<CInstWiiNunchuck> nunchuk(CInstWiiNunchuck::kTypeId);
    FiredSince fired(nunchuk.sink);
    fired();
    nunchuk.ints[kNumberIn] = 0;
    // The second round matters: with no remote found, the button outputs fire again although their
    // values have not changed.
    for (int round = 0; round < 2; ++round) {
        nunchuk.Trigger(kNumberIn);
        EXPECT_EQ(fired(), Range(0, 10));
        for (WORD output = 0; output < 10; ++output) {
            EXPECT_FALSE(nunchuk.component->R2L_GetBoolean(nunchuk.component->NextTriggerId(), output));
            EXPECT_EQ(nunchuk.component->R2L_GetFloat(nunchuk.component->NextTriggerId(), output), 0.0f);
        }
    }
}

TEST_F(WiiNunchuckComponent, ButtonsFireWhenTheyChangeAndValuesAtEachTrigger) {
    WiredComponent<CInstWiiNunchuck> nunchuk(CInstWiiNunchuck::kTypeId);
    FiredSince fired(nunchuk.sink);
    nunchuk.ints[kNumberIn] = 1;
    auto bools = [&](WORD output) { return nunchuk.component->R2L_GetBoolean(nunchuk.component->NextTriggerId(), output); };
    auto floats = [&](WORD output) { return nunchuk.component->R2L_GetFloat(nunchuk.component->NextTriggerId(), output); };

    WiimoteState state;
    state.nunchuk = {true, false, 0.5f, -0.5f, 10.0f, 20.0f, 0.1f, 0.2f, 0.3f};
    Show(state);
    fired();
    nunchuk.Trigger(kNumberIn);
    // C went from released to pressed, so output 1 fires. Z stayed released, so output 2 is
    // absent.
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(bools(kFoundOut));
    EXPECT_TRUE(bools(1));
    EXPECT_FALSE(bools(2));
    const float expected[] = {0.5f, -0.5f, 10.0f, 20.0f, 0.1f, 0.2f, 0.3f};
    for (WORD k = 0; k < 7; ++k) EXPECT_EQ(floats(static_cast<WORD>(3 + k)), expected[k]);

    nunchuk.Trigger(kNumberIn);
    // Nothing changed since the last trigger: both buttons are silent, while the found flag and
    // the seven values fire regardless.
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 3, 4, 5, 6, 7, 8, 9}));

    // Swapping the two buttons changes both at once, so this trigger fires all ten outputs in
    // order.
    state.nunchuk.c = false;
    state.nunchuk.z = true;
    Show(state);
    nunchuk.Trigger(kNumberIn);
    EXPECT_EQ(fired(), (std::vector<WORD>{kFoundOut, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}
