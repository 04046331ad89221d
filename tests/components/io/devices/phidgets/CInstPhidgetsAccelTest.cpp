// The accelerometer over the fake phidget21: axes to outputs, the change triggers.
#include "components/io/devices/phidgets/CInstPhidgetsAccel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using AccelRig = PhidgetsRig<CInstPhidgetsAccel>;
constexpr std::int16_t kAccel = CInstPhidgetsAccel::kTypeId;

}  // namespace

TEST(PhidgetsAccelerometer, AxesZeroToTwoReachOutputsOneToThreeAtTheDrainAndAxisThreeIsDropped) {
    AccelRig rig(kAccel);
    rig.OpenAttached(126);
    // The fourth value, 7, belongs to axis 3, which has no output, and axis -1 below is dropped in
    // the same way.
    const double values[] = {0.5, -1.25, 9.75, 7};
    for (int axis = 0; axis < 4; ++axis) rig.fake.fireIndexDouble(rig.Handle(), "AccelerationChange", axis, values[axis]);
    rig.fake.fireIndexDouble(rig.Handle(), "AccelerationChange", -1, 3);
    // The fired events only wait in a queue. No output changes until the drain.
    EXPECT_TRUE(rig.Sent().empty());
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 2, 3}));
    for (WORD output = 1; output <= 3; ++output) EXPECT_EQ(rig.Float(output), float(values[output - 1]));
    // Output 4 would hold the 7 if axis 3 had been passed on.
    EXPECT_EQ(rig.Float(4), 0);
    // Not a number passes as it comes, without harm.
    rig.fake.fireIndexDouble(rig.Handle(), "AccelerationChange", 0, std::numeric_limits<double>::quiet_NaN());
    rig.Drain();
    EXPECT_TRUE(std::isnan(rig.Float(1)));
}

TEST(PhidgetsAccelerometer, AChangeTriggerIsSentUnlessNegativeOrAnUnlinkedZero) {
    // Input n sets the trigger of axis n - 2, so 3 reaches axis 1 and 4 reaches axis 2. A linked
    // zero is a real setting and is sent. An unlinked zero is only the default and is dropped, and
    // a negative value is dropped even when linked.
    const struct {
        WORD input;
        bool linked;
        float value;
        const char* log;
    } cases[] = {
        {3, true, -0.5f, ""},
        {3, true, 0, "CPhidgetAccelerometer_setAccelerationChangeTrigger(h,1,0)\n"},
        {2, false, 0, ""},
        {4, true, 0.25f, "CPhidgetAccelerometer_setAccelerationChangeTrigger(h,2,0.25)\n"},
    };
    for (const auto& c : cases) {
        // Both branches name the list type because a bare braced list cannot stand in a
        // conditional expression.
        AccelRig rig(kAccel, c.linked ? std::initializer_list<WORD>{c.input} : std::initializer_list<WORD>{});
        rig.floats[c.input] = c.value;
        rig.OpenAttached(113);
        rig.Trigger(c.input);
        EXPECT_EQ(rig.Log(), c.log) << "input " << c.input << " = " << c.value;
    }
    AccelRig detached(kAccel, {3});
    detached.floats[3] = 1;
    detached.Open();
    detached.fake.Reset();
    detached.Trigger(3);
    EXPECT_EQ(detached.Log(), "") << "nothing while detached";
}
