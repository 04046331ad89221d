// The GPS receiver over the fake phidget21: the fix and the position, carried by value.
#include "components/io/devices/phidgets/CInstPhidgetsGPS.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using GpsRig = PhidgetsRig<CInstPhidgetsGPS>;
constexpr std::int16_t kGps = CInstPhidgetsGPS::kTypeId;

}  // namespace

// The event carries three numbers, which go to outputs 2 to 4. Heading and velocity are not among
// them, so they are read from the library on its own thread while the report is handled, before
// anything is queued for the main thread.
TEST(PhidgetsGps, APositionSendsOutputsTwoToSixWithOneTriggerId) {
    GpsRig rig(kGps);
    rig.OpenAttached(121);
    rig.fake.setValue(rig.Handle(), "CPhidgetGPS_getHeading", 271.5);
    rig.fake.setValue(rig.Handle(), "CPhidgetGPS_getVelocity", 12.25);
    rig.fake.fireThreeDoubles(rig.Handle(), "PositionChange", 51.477928123, -0.001545, 46.5);
    EXPECT_EQ(rig.Log(), "CPhidgetGPS_getHeading(h)@library\nCPhidgetGPS_getVelocity(h)@library\n");
    EXPECT_TRUE(rig.Sent().empty());
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2, 3, 4, 5, 6}));
    // All five triggers must share one id, so that a receiver can treat them as one event.
    for (const auto& push : rig.sink->triggers) EXPECT_EQ(push.id, rig.sink->triggers[0].id);
    // A float keeps about seven significant digits, so 51.477928123 does not survive unchanged.
    // The expected value goes through the same conversion, which makes an exact comparison
    // possible.
    EXPECT_EQ(rig.Float(2), float(51.477928123)) << "carried as a float";
    EXPECT_EQ(rig.Float(3), float(-0.001545));
    EXPECT_EQ(rig.Float(4), 46.5f);
    // Velocity is on output 5 and heading on output 6, the reverse of the order in which they are
    // read.
    EXPECT_EQ(rig.Float(5), 12.25f);
    EXPECT_EQ(rig.Float(6), 271.5f);
}

TEST(PhidgetsGps, HeadingAndVelocityTheLibraryCannotGiveStayZero) {
    GpsRig rig(kGps);
    rig.OpenAttached(121);
    // Real values are set beside the failing result codes, so the zeros below show that a reading
    // with code 9 is discarded.
    rig.fake.setValue(rig.Handle(), "CPhidgetGPS_getHeading", 90);
    rig.fake.setValue(rig.Handle(), "CPhidgetGPS_getVelocity", 3);
    rig.fake.Script("CPhidgetGPS_getHeading", 9);
    rig.fake.Script("CPhidgetGPS_getVelocity", 9);
    rig.fake.fireThreeDoubles(rig.Handle(), "PositionChange", 1, 2, 3);
    rig.Drain();
    EXPECT_EQ(rig.Float(5), 0);
    EXPECT_EQ(rig.Float(6), 0);
}

TEST(PhidgetsGps, AFixLossSendsOutputOneFalseAndKeepsThePosition) {
    GpsRig rig(kGps);
    rig.OpenAttached(121);
    rig.fake.fireInt(rig.Handle(), "PositionFixStatusChange", 1);
    rig.fake.fireThreeDoubles(rig.Handle(), "PositionChange", 10, 20, 30);
    rig.Drain();
    EXPECT_TRUE(rig.Bool(1));
    // The list is cleared so that the single 1 expected below belongs to the loss of the fix. The
    // earlier fix and position have already been sent.
    rig.sink->triggers.clear();
    rig.fake.fireInt(rig.Handle(), "PositionFixStatusChange", 0);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1}));
    EXPECT_FALSE(rig.Bool(1));
    EXPECT_EQ(rig.Float(2), 10);
    EXPECT_EQ(rig.Float(3), 20);
    EXPECT_EQ(rig.Float(4), 30);
}

TEST(PhidgetsGps, APositionQueuedForADestroyedReceiverIsFreedUnseen) {
    GpsRig rig(kGps);
    rig.OpenAttached(121);
    rig.fake.fireThreeDoubles(rig.Handle(), "PositionChange", 10, 20, 30);
    // Removing the component hands over its ownership, and reset() destroys it while its report
    // still waits in the queue. The rig's component pointer dangles from here on and must not be
    // used below.
    rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
    rig.Drain();
    EXPECT_TRUE(rig.sink->triggers.empty());
}
