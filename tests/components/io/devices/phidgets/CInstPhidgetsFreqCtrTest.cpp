// The frequency counter over the fake phidget21.
#include "components/io/devices/phidgets/CInstPhidgetsFreqCtr.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using CounterRig = PhidgetsRig<CInstPhidgetsFreqCtr>;

}  // namespace

// Inputs 2 to 4 act on channel 0, and the same settings for channel 1 sit four inputs higher, so
// the filter is input 3 or 7 and the timeout input 4 or 8.
TEST(PhidgetsFrequencyCounter, EnableFilterAndTimeoutPerChannel) {
    // The filter value is limited to 0 to 2 and then raised by one for the library: -4 gives 1, 1
    // gives 2, and both 2 and 9 give 3. The last row is not linked, so its 250 is not read and the
    // timeout falls back to 1000.
    const struct {
        WORD input;
        bool linked;
        std::int32_t value;
        const char* log;
    } cases[] = {
        {2, true, 1, "CPhidgetFrequencyCounter_setEnabled(h,0,0)\n"},
        {3, true, -4, "CPhidgetFrequencyCounter_setFilter(h,0,1)\n"},
        {3, true, 1, "CPhidgetFrequencyCounter_setFilter(h,0,2)\n"},
        {7, true, 2, "CPhidgetFrequencyCounter_setFilter(h,1,3)\n"},
        {7, true, 9, "CPhidgetFrequencyCounter_setFilter(h,1,3)\n"},
        {4, true, 250, "CPhidgetFrequencyCounter_setTimeout(h,0,250)\n"},
        {8, false, 250, "CPhidgetFrequencyCounter_setTimeout(h,1,1000)\n"},
    };
    for (const auto& c : cases) {
        // Both arms spell out the list type because a bare braced list cannot be an operand of the
        // conditional operator.
        CounterRig rig(CInstPhidgetsFreqCtr::kTypeId, c.linked ? std::initializer_list<WORD>{c.input} : std::initializer_list<WORD>{});
        rig.ints[c.input] = c.value;
        // The enable input is read as a boolean, so the first row expects 0 although its integer
        // value is 1.
        rig.bools[c.input] = false;
        rig.OpenAttached(53);
        rig.Trigger(c.input);
        EXPECT_EQ(rig.Log(), c.log) << "input " << c.input << " = " << c.value;
    }
}

TEST(PhidgetsFrequencyCounter, ACountReportsFrequencyAndTotalsOfItsChannel) {
    CounterRig rig(CInstPhidgetsFreqCtr::kTypeId);
    rig.OpenAttached(53);
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getFrequency/1", 440);
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getTotalTime/1", 4294967296.0 + 7);  // low 32 bits
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getTotalCount/1", 880);
    rig.fake.fireIndexIntInt(rig.Handle(), "Count", 1, 10, 2);
    // Channel 2 gets as far as the frequency read, but its totals are not read and no output is
    // sent for it.
    rig.fake.fireIndexIntInt(rig.Handle(), "Count", 2, 10, 2);
    // The calls marked @library run on the library's thread while the report is handled. The
    // totals are taken there and carried to the main thread by the drain.
    EXPECT_EQ(rig.Log(), "CPhidgetFrequencyCounter_getFrequency(h,1)@library\n"
                         "CPhidgetFrequencyCounter_getTotalCount(h,1)@library\n"
                         "CPhidgetFrequencyCounter_getTotalTime(h,1)@library\n"
                         "CPhidgetFrequencyCounter_getFrequency(h,2)@library\n");
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{4, 5, 6}));
    EXPECT_EQ(rig.Int(5), 7);
    EXPECT_EQ(rig.Int(6), 880);
    EXPECT_EQ(rig.Float(4), 440) << "read at the pull";
    // Output 4 gives the new value without another report or trigger, because each pull asks the
    // library again. The totals on outputs 5 and 6 are those carried by the report.
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getFrequency/1", 441);
    EXPECT_EQ(rig.Float(4), 441);
    // Output 1 is the frequency of channel 0. Result code 5 does not turn the reading into 0 here:
    // the pull hands on the 3 that the call wrote.
    rig.fake.Script("CPhidgetFrequencyCounter_getFrequency", 5);
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getFrequency/0", 3);
    EXPECT_EQ(rig.Float(1), 3) << "the fake writes the value even on a failure code";
}

TEST(PhidgetsFrequencyCounter, AResetSendsFrequencyZeroAndTheTotalsAfterIt) {
    CounterRig rig(CInstPhidgetsFreqCtr::kTypeId);
    rig.OpenAttached(53);
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getTotalTime/1", 500);
    rig.fake.setValue(rig.Handle(), "CPhidgetFrequencyCounter_getTotalCount/1", 900);
    // This report puts totals other than zero on the outputs, so the zeros expected after the
    // reset mean something. The ASSERT stops the test if they did not arrive.
    rig.fake.fireIndexIntInt(rig.Handle(), "Count", 1, 10, 2);
    rig.Drain();
    ASSERT_EQ(rig.Int(6), 900);
    rig.sink->triggers.clear();
    rig.fake.Reset();
    rig.Trigger(9);
    // The reset must come before the two reads, or the old 500 and 900 would be sent again.
    // Without the @library mark, these calls were made on the triggering thread.
    EXPECT_EQ(rig.Log(), "CPhidgetFrequencyCounter_reset(h,1)\n"
                         "CPhidgetFrequencyCounter_getTotalCount(h,1)\n"
                         "CPhidgetFrequencyCounter_getTotalTime(h,1)\n");
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{4, 5, 6}));
    EXPECT_EQ(rig.Int(5), 0);
    EXPECT_EQ(rig.Int(6), 0);
}
