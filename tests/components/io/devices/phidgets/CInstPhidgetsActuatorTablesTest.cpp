// Across the actuator and identification components over the fake phidget21: the device ids each
// accepts, and the values the motor and LED components limit before the library sees them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "components/io/devices/phidgets/CInstPhidgetsAdvServo.h"
#include "components/io/devices/phidgets/CInstPhidgetsIR.h"
#include "components/io/devices/phidgets/CInstPhidgetsLED.h"
#include "components/io/devices/phidgets/CInstPhidgetsMotorControl.h"
#include "components/io/devices/phidgets/CInstPhidgetsRFID.h"
#include "components/io/devices/phidgets/CInstPhidgetsStepper.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

// Each instantiation is a plain function of the id, so the table below can hold components of
// different types as function pointers. A new rig for each id means no earlier attach can affect
// the answer.
template <class Component>
bool Accepts(int deviceId) {
    PhidgetsRig<Component> rig(Component::kTypeId);
    rig.Open();
    rig.Attach(deviceId);
    return rig.Attached();
}

// The one call an input makes on an attached board, the input's value given as an int or a float.
template <class Component>
std::string CallFor(int deviceId, WORD input, double value) {
    // Only the tested input is linked, so the attach has no other input to apply.
    PhidgetsRig<Component> rig(Component::kTypeId, {input});
    // The value goes into both slots, and the component reads the one that fits its input. The int
    // slot truncates, so 37.5 is stored there as 37, while the braking input still sends 37.5 from
    // the float slot.
    rig.ints[input] = static_cast<std::int32_t>(value);
    rig.floats[input] = static_cast<float>(value);
    rig.OpenAttached(deviceId);
    rig.Trigger(input);
    return rig.Log();
}

}  // namespace

TEST(PhidgetsActuatorTables, EachComponentAcceptsItsDeviceIdsOnly) {
    // Each row refuses at least one id that another row accepts, such as 122 for the servo and 76
    // for the IR board. A component that took a neighbour's board would fail here.
    const struct {
        const char* component;
        bool (*accepts)(int);
        std::vector<int> accepted, refused;
    } cases[] = {
        {"servo", &Accepts<CInstPhidgetsAdvServo>, {130, 58}, {0, 59, 122}},
        {"stepper", &Accepts<CInstPhidgetsStepper>, {122, 123}, {121, 130}},
        {"motor", &Accepts<CInstPhidgetsMotorControl>, {88, 89, 62}, {87, 74}},
        {"LED", &Accepts<CInstPhidgetsLED>, {74, 76}, {75, 88}},
        {"IR", &Accepts<CInstPhidgetsIR>, {77}, {76, 48}},
        {"RFID", &Accepts<CInstPhidgetsRFID>, {48, 49}, {47, 77}},
    };
    for (const auto& c : cases) {
        for (int id : c.accepted) EXPECT_TRUE(c.accepts(id)) << c.component << " " << id;
        for (int id : c.refused) EXPECT_FALSE(c.accepts(id)) << c.component << " " << id;
    }
}

TEST(PhidgetsActuatorTables, LimitedValues) {
    // Braking is held to 0..100 and keeps its fraction. The LED voltage and current limit count
    // from 0 at the input but from 1 in the library, so 1 is sent as 2 and 3 as 4, held to 1..4.
    // INT_MAX must also give 4, so the limit has to come before the one is added, or the sum would
    // overflow. LED brightness is held to 0..100.
    const struct {
        std::string (*call)(int, WORD, double);
        int deviceId;
        WORD input;
        double value;
        const char* sent;
    } cases[] = {
        {&CallFor<CInstPhidgetsMotorControl>, 88, 5, 150, "CPhidgetMotorControl_setBraking(h,0,100)\n"},
        {&CallFor<CInstPhidgetsMotorControl>, 88, 5, -5, "CPhidgetMotorControl_setBraking(h,0,0)\n"},
        {&CallFor<CInstPhidgetsMotorControl>, 88, 5, 37.5, "CPhidgetMotorControl_setBraking(h,0,37.5)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, 0, "CPhidgetLED_setVoltage(h,1)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, 3, "CPhidgetLED_setVoltage(h,4)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, 7, "CPhidgetLED_setVoltage(h,4)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, -2, "CPhidgetLED_setVoltage(h,1)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, 1, "CPhidgetLED_setVoltage(h,2)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 4, INT_MAX, "CPhidgetLED_setVoltage(h,4)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 5, 0, "CPhidgetLED_setCurrentLimit(h,1)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 5, 3, "CPhidgetLED_setCurrentLimit(h,4)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 5, 7, "CPhidgetLED_setCurrentLimit(h,4)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 5, -2, "CPhidgetLED_setCurrentLimit(h,1)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 3, 120, "CPhidgetLED_setBrightness(h,0,100)\n"},
        {&CallFor<CInstPhidgetsLED>, 74, 3, -1, "CPhidgetLED_setBrightness(h,0,0)\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(c.deviceId, c.input, c.value), c.sent) << c.input << " " << c.value;
}

TEST(PhidgetsActuatorTables, ABrightnessAboveAHundredIsShownAsAHundred) {
    PhidgetsRig<CInstPhidgetsLED> rig(CInstPhidgetsLED::kTypeId, {3});
    rig.ints[3] = 120;
    rig.OpenAttached(76);
    const TriggerId id = rig.component->NextTriggerId();
    // The trigger is given directly with a known id, so the test can check that the output passes
    // on that same id rather than one of its own.
    rig.component->L2R_TriggerId(id, 3);
    // This has to be an ASSERT, because the next line reads the first trigger and there would be
    // none if nothing was sent.
    ASSERT_EQ(rig.Sent(), (std::vector<WORD>{2}));
    EXPECT_EQ(rig.sink->triggers[0].id, id);
    // The output carries the limited value, not the 120 at the input, so it agrees with what the
    // board is told.
    EXPECT_EQ(rig.Int(2), 100);
}
