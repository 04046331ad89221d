// The InterfaceKit members over the fake phidget21: where each board's sensor and input reports
// land, what is dropped on the library's thread, the ids each accepts, the sensor change triggers
// set before the attach event, and the digital outputs.
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

// The type ids by which the component table makes each member of the family.
constexpr std::int16_t k0_0_4 = 566, k0_0_8 = 565, k0_16_16 = 564, k2_2_2 = 1026, k8_8_8 = 645, kTouch = 568;

// A device id each member accepts.
int AcceptedId(std::int16_t typeId) {
    // The default is kTouch, which accepts 119 as well as 118. k8_8_8 also accepts a second id,
    // 125, so this gives one usable id and not the full set.
    switch (typeId) {
    case k0_0_4: return 64;
    case k0_0_8: return 129;
    case k0_16_16: return 68;
    case k2_2_2: return 54;
    case k8_8_8: return 69;
    default: return 118;
    }
}

// A member made by its type id through the component table, as a schematic makes it, with every
// output linked to a recording sink, and opened.
struct KitRig {
    // The root module owns both components, so kit and sink are plain pointers that stay valid as
    // long as synth does. The cast to the common base class holds for the type ids used in this
    // file.
    explicit KitRig(std::int16_t typeId) : typeId(typeId) {
        CInstCustom* root = synth.GetRootModule();
        kit = static_cast<CInstPhidgetsIfKit*>(root->GetContents().AddComponent(CreateComponent(typeId, &synth, root, 0, 0)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        // The sink gets one input for each output, of the same type and in the same order. A
        // trigger's index in the sink is therefore the number of the output that sent it, which
        // Sent() relies on.
        for (std::size_t i = 0; i < kit->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(kit->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        // Input 0 opens the device. It is triggered last, when every output is already linked.
        kit->L2R_TriggerId(kit->NextTriggerId(), 0);
    }
    // The id has to be set before the event is fired, because the component asks for it while
    // handling the attach. That check runs on the main thread, so IsAttached() can be relied on
    // only after the drain.
    void Attach(int id) {
        fake.setDeviceId(kit->GetHandle(), id);
        fake.fireAttach(kit->GetHandle());
        Drain();
    }
    // Runs what the library's thread has queued for the main thread. Until then a report shows on
    // no output.
    void Drain() { synth.GetTimedEventQueue().DispatchGuiEvents(); }
    std::vector<WORD> Sent() const {
        std::vector<WORD> sent;
        for (const auto& push : sink->triggers) sent.push_back(push.index);
        return sent;
    }

    std::int16_t typeId;
    CapturingMessageSink messages;
    ScopedDriverFolder folder{"all"};
    // Declared before synth on purpose or not, the order counts: members are destroyed in reverse,
    // so the fake library and its folder are still there while synth takes its components down.
    FakePhidget21 fake;
    CSynth synth;
    CInstPhidgetsIfKit* kit = nullptr;
    ScriptedComponent* sink = nullptr;
};

}  // namespace

TEST(PhidgetsInterfaceKit, EachBoardAcceptsItsOwnIdsOnly) {
    const struct {
        std::int16_t typeId;
        std::vector<int> accepted;
    } cases[] = {
        {k0_0_4, {64}}, {k0_0_8, {129}}, {k0_16_16, {68}}, {k2_2_2, {54}}, {k8_8_8, {69, 125}}, {kTouch, {118, 119}},
    };
    // The accepted ids of all boards together, so each board is also offered those of the others,
    // and then 0 and -1, which none accepts.
    const int all[] = {64, 129, 68, 54, 69, 125, 118, 119, 0, -1};
    for (const auto& c : cases) {
        for (int id : all) {
            // A new rig for each pair of board and id, so that an earlier attach or refusal cannot
            // affect the next result.
            KitRig rig(c.typeId);
            rig.Attach(id);
            const bool expected = std::find(c.accepted.begin(), c.accepted.end(), id) != c.accepted.end();
            EXPECT_EQ(rig.kit->IsAttached(), expected) << "type " << c.typeId << ", id " << id;
        }
    }
}

TEST(PhidgetsInterfaceKit, ReportsLandOnTheirOutputsAndOthersAreDroppedOnTheLibraryThread) {
    // Outputs count from 1, and the boards order them differently. k2_2_2 and k8_8_8 put their
    // sensors first, so input 7 of k8_8_8 lands on 8 + 7 + 1 = 16. kTouch has its two inputs first
    // and its sensor on output 3. Each limit is tried with the last valid index and the one after
    // it.
    const struct {
        std::int16_t typeId;
        const char* event;
        int index;
        int value;
        int output;  // -1: dropped
    } cases[] = {
        {k0_16_16, "InputChange", 15, 1, 16},  {k0_16_16, "InputChange", 0, 1, 1},
        {k0_16_16, "InputChange", 16, 1, -1},  {k0_16_16, "InputChange", -1, 1, -1},
        {k0_16_16, "SensorChange", 0, 5, -1},  {k2_2_2, "SensorChange", 1, 500, 2},
        {k2_2_2, "SensorChange", 0, -3, 1},    {k2_2_2, "SensorChange", 2, 500, -1},
        {k2_2_2, "InputChange", 1, 1, 4},      {k2_2_2, "InputChange", 2, 1, -1},
        {k8_8_8, "SensorChange", 7, 999, 8},   {k8_8_8, "SensorChange", 8, 999, -1},
        {k8_8_8, "InputChange", 7, 1, 16},     {k8_8_8, "InputChange", 0, 1, 9},
        {kTouch, "SensorChange", 0, 42, 3},    {kTouch, "SensorChange", 1, 42, -1},
        {kTouch, "InputChange", 1, 1, 2},      {kTouch, "InputChange", 2, 1, -1},
        {k0_0_4, "InputChange", 0, 1, -1},     {k0_0_8, "SensorChange", 0, 1, -1},
    };
    for (const auto& c : cases) {
        KitRig rig(c.typeId);
        rig.Attach(AcceptedId(c.typeId));
        ASSERT_TRUE(rig.kit->IsAttached());
        // Drops what the attach itself sent, so that only the report is judged.
        rig.sink->triggers.clear();
        rig.fake.fireIndexInt(rig.kit->GetHandle(), c.event, c.index, c.value);
        const std::string name = std::string(c.event) + " " + std::to_string(c.index) + " on type " +
                                 std::to_string(c.typeId);
        if (c.output < 0) {
            rig.Drain();
            EXPECT_TRUE(rig.sink->triggers.empty()) << name;
            // A dropped report must not leave a value behind either, so each output is read both
            // as a boolean and as an integer. Output 0 is left out because no report in the table
            // belongs to it.
            for (WORD output = 1; output < rig.kit->GetOutputCount(); ++output) {
                EXPECT_FALSE(rig.kit->R2L_GetBoolean(0, output)) << name;
                EXPECT_EQ(rig.kit->R2L_GetInt(0, output), 0) << name;
            }
            continue;
        }
        EXPECT_TRUE(rig.sink->triggers.empty()) << name << ": nothing before the drain";
        rig.Drain();
        EXPECT_EQ(rig.Sent(), (std::vector<WORD>{WORD(c.output)})) << name;
        const WORD output = static_cast<WORD>(c.output);
        if (std::string(c.event) == "InputChange")
            EXPECT_TRUE(rig.kit->R2L_GetBoolean(0, output)) << name;
        else
            EXPECT_EQ(rig.kit->R2L_GetInt(0, output), c.value) << name;
    }
}

TEST(PhidgetsInterfaceKit, AnInputIsTrueOnlyForStateOneAndRepeatedValuesAreSentAgain) {
    KitRig rig(k0_16_16);
    rig.Attach(68);
    rig.sink->triggers.clear();
    // Five reports give five triggers, even where the state repeats: nothing is filtered or
    // merged. Input 3 lands on output 4, which ends up false from the last state, 0.
    for (int state : {1, 2, 1, 1, 0}) rig.fake.fireIndexInt(rig.kit->GetHandle(), "InputChange", 3, state);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{4, 4, 4, 4, 4}));
    EXPECT_FALSE(rig.kit->R2L_GetBoolean(0, 4));
    // State 2 is sent again on its own because the one in the list above was overwritten by later
    // states before the output was read.
    rig.fake.fireIndexInt(rig.kit->GetHandle(), "InputChange", 3, 2);
    rig.Drain();
    EXPECT_FALSE(rig.kit->R2L_GetBoolean(0, 4)) << "state 2 is not on";
}

TEST(PhidgetsInterfaceKit, SensorTriggersAreSetOnTheLibraryThreadBeforeTheAttachEvent) {
    // The third number is how many sensors the board has, and so how many trigger calls are
    // expected. Boards without sensors make none.
    const struct {
        std::int16_t typeId;
        int id;
        int sensors;
    } cases[] = {{k2_2_2, 54, 2}, {k8_8_8, 125, 8}, {kTouch, 119, 1}, {k0_16_16, 68, 0}, {k0_0_4, 64, 0}};
    for (const auto& c : cases) {
        KitRig rig(c.typeId);
        // Forgets the calls made while opening, so the log holds the attach alone.
        rig.fake.Reset();
        rig.Attach(c.id);
        std::string expected;
        for (int sensor = 0; sensor < c.sensors; ++sensor)
            expected += "CPhidgetInterfaceKit_setSensorChangeTrigger(h," + std::to_string(sensor) + ",1)@library\n";
        // The id is read without the @library mark, on the main thread, and after the sensor
        // triggers. Setting them later would break this order.
        expected += "CPhidget_getDeviceID(h)\n";
        EXPECT_EQ(rig.fake.Log(rig.kit->GetHandle()), expected) << "type " << c.typeId;
    }
}

TEST(PhidgetsInterfaceKit, AnOutputSetWhileDetachedSendsNothingAndTheStateIsWrittenOnAttach) {
    PhidgetsRig<CInstPhidgets0_0_4> rig(k0_0_4, {3});
    rig.Open();
    rig.fake.Reset();
    // The state goes on, off and on again while no board is attached. Only the last state counts,
    // so the attach writes one call and not three.
    rig.bools[3] = true;
    rig.Trigger(3);
    rig.bools[3] = false;
    rig.Trigger(3);
    rig.bools[3] = true;
    rig.Trigger(3);
    EXPECT_EQ(rig.Log(), "");
    rig.Attach(64);
    // Input 3 drives output index 1 and input 2 index 0. The outputs that were not set get no call
    // on the attach.
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidgetInterfaceKit_setOutputState(h,1,1)\n");

    // Attached, each trigger is written with the value it carries.
    rig.fake.Reset();
    rig.bools[3] = false;
    rig.Trigger(3);
    rig.Trigger(2);  // unlinked: reads false
    EXPECT_EQ(rig.Log(), "CPhidgetInterfaceKit_setOutputState(h,1,0)\nCPhidgetInterfaceKit_setOutputState(h,0,0)\n");
}

TEST(PhidgetsInterfaceKit, ABoardOfAnotherKindIsRefused) {
    PhidgetsRig<CInstPhidgets0_0_4> rig(k0_0_4, {3});
    rig.bools[3] = true;
    rig.Open();
    rig.fake.Reset();
    // 129 is the id of the k0_0_8 board. The component reads it, finds it is not its own, and
    // closes the device.
    rig.Attach(129);
    EXPECT_FALSE(rig.Attached());
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidget_close(h)\n");
    // The log is not reset before this, so the same two lines show that a trigger after the
    // refusal adds no call, although input 3 is linked and true.
    rig.Trigger(3);
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\nCPhidget_close(h)\n");
}
