// The thermocouple board over the fake phidget21.
#include "components/io/devices/phidgets/CInstPhidgetsTemp.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using TempRig = PhidgetsRig<CInstPhidgetsTemp>;

}  // namespace

// Only an exact "J", "E" or "T" chooses its own type. Lower case, a trailing space, a doubled
// letter and an empty text all give 1, the same as "K". Component inputs 3 and 5 set thermocouples
// 1 and 3, and the unlinked ones between them are not sent.
TEST(PhidgetsTemperature, ThermocoupleTypesByTheirExactLetter) {
    const struct {
        const char* text;
        int type;
    } cases[] = {{"J", 2}, {"E", 3}, {"T", 4}, {"K", 1}, {"j", 1}, {"", 1}, {"J ", 1}, {"TT", 1}};
    for (const auto& c : cases) EXPECT_EQ(CInstPhidgetsTemp::ThermocoupleTypeFor(c.text), c.type) << c.text;
    TempRig rig(CInstPhidgetsTemp::kTypeId, {3, 5});
    rig.strings[3] = "E";
    rig.strings[5] = "T";
    rig.Open();
    rig.fake.Reset();
    rig.Attach(60);
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\n"
                         "CPhidgetTemperatureSensor_setThermocoupleType(h,1,3)\n"
                         "CPhidgetTemperatureSensor_setThermocoupleType(h,3,4)\n");
}

TEST(PhidgetsTemperature, ChangeTriggersAsTheAccelerometersAndTemperaturesToTheirOutputs) {
    TempRig rig(CInstPhidgetsTemp::kTypeId, {7, 8});
    rig.floats[7] = 0;
    rig.floats[8] = -1;
    rig.floats[9] = 0;
    rig.OpenAttached(112);
    // Input 7 sets the trigger of thermocouple 1, where 0 is a valid value. Input 8 is linked but
    // negative, and input 9 is not linked, so neither makes a call.
    for (WORD input : {7, 8, 9}) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "CPhidgetTemperatureSensor_setTemperatureChangeTrigger(h,1,0)\n");

    // Index i goes to output i + 2. Unchecked, index -2 would hit output 0, the attached state, so
    // it is dropped just as index 4 is.
    for (int input : {0, 3, 4, -2}) rig.fake.fireIndexDouble(rig.Handle(), "TemperatureChange", input, 20.5 + input);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 5}));
    EXPECT_EQ(rig.Float(2), 20.5f);
    EXPECT_EQ(rig.Float(5), 23.5f);
}

// No trigger or drain precedes the changed value: reading output 1 asks the library each time.
// Before the attach it gives 0 although the fake already holds 21.75.
TEST(PhidgetsTemperature, TheAmbientTemperatureIsReadAtThePullWhileAttached) {
    TempRig rig(CInstPhidgetsTemp::kTypeId);
    rig.Open();
    rig.fake.setValue(rig.Handle(), "CPhidgetTemperatureSensor_getAmbientTemperature", 21.75);
    EXPECT_EQ(rig.Float(1), 0) << "not attached";
    rig.Attach(50);
    EXPECT_EQ(rig.Float(1), 21.75f);
    rig.fake.setValue(rig.Handle(), "CPhidgetTemperatureSensor_getAmbientTemperature", 22);
    EXPECT_EQ(rig.Float(1), 22);
}
