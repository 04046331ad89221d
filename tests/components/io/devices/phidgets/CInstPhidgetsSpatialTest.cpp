// The spatial board: its orientation estimate against a table reckoned independently
// (spatial_reference.py beside this file prints it), and the component over the fake phidget21.
#include "components/io/devices/phidgets/CInstPhidgetsSpatial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "components/io/devices/phidgets/PhidgetsSpatialEstimate.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using SpatialRig = PhidgetsRig<CInstPhidgetsSpatial>;
constexpr std::int16_t kSpatial = CInstPhidgetsSpatial::kTypeId;

// The default field is the one used for the first row of the table, and the gyro defaults to rest,
// so a test names only the values it cares about. The last member of the sample is
// value-initialised.
PhidgetSpatialSample Sample(double ax, double ay, double az, double mx = 0.3, double my = 0.1, double mz = -0.4,
                            double gx = 0, double gy = 0, double gz = 0) {
    return PhidgetSpatialSample{{ax, ay, az}, {gx, gy, gz}, {mx, my, mz}, {}};
}

// The magnetic field whose heading is the angle (degrees) on a level board.
void FieldForHeading(double degrees, double field[3]) {
    // Degrees become radians with the same factor that the table's headings bear out: its first
    // row is atan2(0.3, 0.1) = 1.2490458 radians, which times this factor gives 71.565112.
    const double h = degrees / 57.295827908797776;
    // On a level board r = (mx, mz, -my), so u = my and v = -mx: u = cos h, v = -sin h.
    field[0] = std::sin(h);
    field[1] = std::cos(h);
    field[2] = 0;
}

}  // namespace

TEST(PhidgetsSpatialEstimate, FollowsTheIndependentlyReckonedTable) {
    const struct {
        double acceleration[3];
        double field[3];
        float xTilt, yTilt, heading;
    } table[] = {
        {{0.0, 0.0, 1.0}, {0.3, 0.1, -0.4}, 0.000000, 0.000000, 71.565112},
        {{0.1, 0.05, 0.99}, {0.25, 0.12, -0.41}, 2.880300, 1.438329, 67.834129},
        {{-0.2, 0.1, 0.97}, {-0.1, 0.3, -0.35}, -1.943318, 2.880739, 396.595782},
        {{0.3, -0.25, 0.9}, {0.05, -0.2, -0.45}, 2.993915, -1.530232, 65.400517},
        {{0.05, 0.02, -0.98}, {0.2, 0.2, 0.4}, 1.811108, -1.457710, 403.004662},
        {{0.0, 0.5, 0.85}, {-0.3, -0.05, -0.3}, 1.509257, 3.862837, 384.165432},
        {{0.4, 0.4, 0.8}, {0.1, 0.4, -0.2}, 4.735772, 6.753126, 22.500747},
        {{-0.1, -0.1, 1.02}, {0.35, -0.1, -0.38}, 3.447201, 5.212386, 33.885733},
    };
    // One estimate is fed all rows, so their order matters: moving, adding or removing a row
    // changes the expected values of the rows after it.
    PhidgetsSpatialEstimate estimate;
    int sample = 0;
    for (const auto& row : table) {
        const PhidgetsSpatialResult result = estimate.Add(row.acceleration, row.field);
        EXPECT_NEAR(result.xTilt, row.xTilt, 1e-4) << "sample " << sample;
        EXPECT_NEAR(result.yTilt, row.yTilt, 1e-4) << "sample " << sample;
        EXPECT_NEAR(result.heading, row.heading, 1e-4) << "sample " << sample;
        ++sample;
    }
}

TEST(PhidgetsSpatialEstimate, ALevelBoardHasNoTiltAndOnlyTheLastTwentySamplesCount) {
    PhidgetsSpatialEstimate estimate;
    const double level[3] = {0, 0, 1};
    const double field[3] = {0.3, 0.1, -0.4};
    PhidgetsSpatialResult result = estimate.Add(level, field);
    EXPECT_EQ(result.xTilt, 0);
    EXPECT_EQ(result.yTilt, 0);
    // Five tilted samples, then twenty level ones: the tilted are gone.
    const double tilted[3] = {0.5, 0, 0.866};
    // Each tilted sample leans about 30 degrees in x. With the level one before them the average
    // is 5 * 30 / 6 = 25, which is above the 20 checked next.
    for (int i = 0; i < 5; ++i) result = estimate.Add(tilted, field);
    EXPECT_GT(result.xTilt, 20);
    // These bring the total to 25 samples, so the window of 20 has dropped the first level sample
    // and four tilted ones. The remaining tilted sample contributes about 30 / 20 = 1.5 degrees,
    // and the next level sample pushes it out.
    for (int i = 0; i < 19; ++i) result = estimate.Add(level, field);
    EXPECT_GT(result.xTilt, 0) << "one tilted sample is still in the window";
    EXPECT_EQ(estimate.Size(), 20);
    result = estimate.Add(level, field);
    EXPECT_NEAR(result.xTilt, 0, 1e-6);
    EXPECT_EQ(estimate.Size(), 20);
}

// A plain mean of 359 and 1 would be 180, the opposite direction. Forty alternating samples fill
// the window of twenty and then replace its contents entirely, so the result is checked after the
// oldest samples have been dropped too.
TEST(PhidgetsSpatialEstimate, HeadingsEitherSideOfNorthAverageNearNorthNotSouth) {
    PhidgetsSpatialEstimate estimate;
    const double level[3] = {0, 0, 1};
    double field[3];
    PhidgetsSpatialResult result{};
    for (int i = 0; i < 40; ++i) {
        FieldForHeading(i % 2 ? 1 : 359, field);
        result = estimate.Add(level, field);
    }
    // The average may come out just above 0 or just below 360, so the distance is taken to both
    // and the smaller one counts.
    const double fromNorth = std::min(std::fabs(result.heading), std::fabs(result.heading - 360));
    EXPECT_LT(fromNorth, 1.5) << result.heading;
    FieldForHeading(90, field);
    // A fresh estimate is needed here, because the old window still holds headings near north that
    // would be averaged with the 90.
    estimate = PhidgetsSpatialEstimate();
    EXPECT_NEAR(estimate.Add(level, field).heading, 90, 1e-3) << "the test's own field is right";
}

// A zero vector cannot be normalised, and NaN or infinity would spoil every average it entered.
// Such a sample must return the previous result unchanged and leave the window size at 1.
TEST(PhidgetsSpatialEstimate, AnAccelerationWithoutDirectionLeavesTheEstimate) {
    const double zero[3] = {0, 0, 0};
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 1};
    const double inf[3] = {0, std::numeric_limits<double>::infinity(), 1};
    const double tilted[3] = {0.5, 0, 0.866};
    const double field[3] = {0.3, 0.1, -0.4};
    PhidgetsSpatialEstimate estimate;
    const PhidgetsSpatialResult before = estimate.Add(tilted, field);
    for (const double* acceleration : {zero, nan, inf}) {
        const PhidgetsSpatialResult after = estimate.Add(acceleration, field);
        EXPECT_EQ(after.xTilt, before.xTilt);
        EXPECT_EQ(after.yTilt, before.yTilt);
        EXPECT_EQ(after.heading, before.heading);
        EXPECT_EQ(estimate.Size(), 1);
    }
    // A further good sample shows that no NaN was stored out of sight, since it would surface in
    // this average.
    EXPECT_FALSE(std::isnan(estimate.Add(tilted, field).xTilt));
}

// Outputs 4 to 6 carry the acceleration, 7 to 9 the gyro and 10 to 12 the magnetic field. The
// sample's gyro values 1, 2, 3 differ from each other so that a mixed-up axis would show.
TEST(PhidgetsSpatial, ASampleSendsOutputsFourToFifteenAndAFieldThatIsNoReadingIsKept) {
    SpatialRig rig(kSpatial);
    rig.OpenAttached(127);
    PhidgetSpatialSample first = Sample(0, 0, 1, 0.3, 0.1, -0.4, 1, 2, 3);
    PhidgetSpatialSample* batch[] = {&first};
    rig.fake.fireSpatial(rig.Handle(), batch, 1);
    EXPECT_TRUE(rig.Sent().empty());
    rig.Drain();
    std::vector<WORD> all;
    for (WORD output = 4; output <= 15; ++output) all.push_back(output);
    EXPECT_EQ(rig.Sent(), all);
    EXPECT_EQ(rig.Float(6), 1);
    EXPECT_EQ(rig.Float(9), 3);
    EXPECT_EQ(rig.Float(10), 0.3f);

    // Only the x component is bad, while y and z hold a plausible 0.9. The field is accepted or
    // kept as a whole, so outputs 11 and 12 must also stay at the first sample's values.
    // Acceleration and gyro are still updated from the same sample.
    for (double bad : {1e300, 1000.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        PhidgetSpatialSample next = Sample(0.5, 0, 0.866, bad, 0.9, 0.9, 4, 5, 6);
        PhidgetSpatialSample* again[] = {&next};
        rig.fake.fireSpatial(rig.Handle(), again, 1);
        rig.Drain();
        EXPECT_EQ(rig.Float(4), 0.5f) << bad;
        EXPECT_EQ(rig.Float(7), 4) << bad;
        EXPECT_EQ(rig.Float(10), 0.3f) << "the magnetic outputs keep the last reading";
        EXPECT_EQ(rig.Float(11), 0.1f);
        EXPECT_EQ(rig.Float(12), -0.4f);
    }
    // One good sample and the four with a bad field make five.
    EXPECT_EQ(rig.component->GetEstimate().Size(), 5) << "the averages still took every sample";
}

// The event delivers an array of pointers and a count. The second sample differs strongly from the
// first, so using the last entry or averaging the batch would be noticed.
TEST(PhidgetsSpatial, OnlyTheFirstEntryOfABatchCountsAndAnEmptyBatchNothing) {
    SpatialRig rig(kSpatial);
    rig.OpenAttached(51);
    PhidgetSpatialSample first = Sample(0.1, 0, 1), second = Sample(0.9, 0, 0.1);
    PhidgetSpatialSample* batch[] = {&first, &second};
    rig.fake.fireSpatial(rig.Handle(), batch, 2);
    rig.Drain();
    EXPECT_EQ(rig.Float(4), 0.1f);
    EXPECT_EQ(rig.component->GetEstimate().Size(), 1);
    PhidgetSpatialSample* nullFirst[] = {nullptr, &second};
    // Four batches that must have no effect follow: a null array despite a count of 1, a null
    // first entry, a count of 0 and a negative count. With a null first entry the second sample
    // must not be used in its place.
    rig.sink->triggers.clear();
    rig.fake.fireSpatial(rig.Handle(), nullptr, 1);
    rig.fake.fireSpatial(rig.Handle(), nullFirst, 2);
    rig.fake.fireSpatial(rig.Handle(), batch, 0);
    rig.fake.fireSpatial(rig.Handle(), batch, -3);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.component->GetEstimate().Size(), 1);
}

TEST(PhidgetsSpatial, TheAttachReadsTheAxisCounts) {
    SpatialRig rig(kSpatial);
    rig.Open();
    // The counts have to be in the fake before the attach, as that is when they are read. The
    // compass count differs from the other two, so output 3 cannot pass by showing one of them.
    rig.fake.setValue(rig.Handle(), "CPhidgetSpatial_getAccelerationAxisCount", 3);
    rig.fake.setValue(rig.Handle(), "CPhidgetSpatial_getGyroAxisCount", 3);
    rig.fake.setValue(rig.Handle(), "CPhidgetSpatial_getCompassAxisCount", 2);
    rig.sink->triggers.clear();
    rig.Attach(127);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 1, 2, 3}));
    EXPECT_EQ(rig.Int(1), 3);
    EXPECT_EQ(rig.Int(3), 2);
}

// The rate is rounded to the nearest multiple of 8, halves upwards, and is at least 8: 11 / 8 =
// 1.375 gives 8, 12 / 8 = 1.5 gives 16 and 100 / 8 = 12.5 gives 104. Rounding 2147483647 up would
// give 2147483648, which does not fit an int, so the result is held at 2147483640.
TEST(PhidgetsSpatial, TheDataRateIsAMultipleOfEightAndTheGyroIsZeroedEvenBeforeTheAttach) {
    const struct {
        std::int32_t value;
        int rate;
    } cases[] = {{3, 8}, {12, 16}, {100, 104}, {0, 8}, {-50, 8}, {4, 8}, {11, 8}, {2147483647, 2147483640}};
    for (const auto& c : cases) EXPECT_EQ(CInstPhidgetsSpatial::DataRateFor(c.value), c.rate) << c.value;
    SpatialRig rig(kSpatial, {2});
    rig.ints[2] = 100;
    rig.Open();
    rig.fake.Reset();
    // The board is opened but not attached, and both calls still go out. Input 3 works as a bare
    // trigger and needs no link.
    rig.Trigger(2);
    rig.Trigger(3);
    EXPECT_EQ(rig.Log(), "CPhidgetSpatial_setDataRate(h,104)\nCPhidgetSpatial_zeroGyro(h)\n");
}
