// The LabJack driver layer over the fake UD driver: opening, the channel and timer configuration
// calls, the batched update and what it stores, the outputs and the reset requests.
#include "devices/labjack/CLabJackDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/FakeLabJackUd.h"

using namespace qm::test;

namespace {

// One negative channel entry for each of the 16 analog channels. Tests that need another value
// copy the array and change a single entry, as with 32 for channel 1.
const std::array<std::int16_t, 16> kSingleEndedAll = [] {
    std::array<std::int16_t, 16> channels{};
    channels.fill(31);
    return channels;
}();

// Opened on the fake (handle 1), the log cleared.
struct OpenDevice : LabJackDriverScope {
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    explicit OpenDevice(bool analogDefault = true) : device(analogDefault) {
        EXPECT_TRUE(device.Open(""));
        // Drops the calls made by Open, so a test's expected log starts with its own first call.
        fake.Reset();
    }
    // The base class is constructed before this member and destroyed after it, so the fake driver
    // is in place for the device's whole life.
    CLabJackDevice device;
};

// Builds the log line of one batched request on handle 1. Only analog reads pass a nonzero x1, the
// channel's negative channel; digital and temperature reads pass 0.
std::string AddRequest(long type, int channel, int x1) {
    return "AddRequest(1," + std::to_string(type) + "," + std::to_string(channel) + ",0," + std::to_string(x1) + ",0)\n";
}
std::string GetResult(long type, int channel) {
    return "GetResult(1," + std::to_string(type) + "," + std::to_string(channel) + ")\n";
}

}  // namespace

TEST(LabJackDevice, AnEmptyAddressOpensTheFirstU3FoundAndResetsThePins) {
    // An empty address is sent as "1" with the last argument 1, meaning the first device found. A
    // given address is passed through with 0 there.
    const struct {
        const char* address;
        const char* log;
    } cases[] = {
        {"", "OpenLabJack(3,1,\"1\",1)\nePut(1,2017,0,0,0)\n"},
        {"320012345", "OpenLabJack(3,1,\"320012345\",0)\nePut(1,2017,0,0,0)\n"},
    };
    for (const auto& c : cases) {
        LabJackDriverScope scope;
        CLabJackDevice device(true);
        EXPECT_TRUE(device.Open(c.address));
        EXPECT_EQ(scope.fake.Calls(), c.log);
        EXPECT_EQ(device.GetHandle(), 1);
    }
    LabJackDriverScope scope;
    CLabJackDevice device(false);
    // The scripted error is used up by one call: the first Open fails with it, and the second, on
    // the same object, succeeds.
    scope.fake.Script("OpenLabJack", 1001);
    EXPECT_FALSE(device.Open(""));
    EXPECT_EQ(scope.fake.Calls(), "OpenLabJack(3,1,\"1\",1)\n") << "no reset of a device that did not open";
    EXPECT_TRUE(device.Open(""));
    scope.fake.Reset();
    // With a handle already held the new address is not looked at; Open only repeats the pin reset
    // and reports success.
    EXPECT_TRUE(device.Open("other"));
    EXPECT_EQ(scope.fake.Calls(), "ePut(1,2017,0,0,0)\n") << "already open: the pins are reset only";
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.GetHandle(), 0);
    EXPECT_EQ(scope.fake.Calls(), "ePut(1,2017,0,0,0)\n") << "a close calls nothing";
}

TEST(LabJackDevice, TheDefaultsAndConfiguringChannels) {
    LabJackDriverScope scope;
    // The constructor flag picks the starting analog mask: 15 makes channels 0 to 3 analog, 0
    // makes none. Either way all 20 channels start as inputs, 0xFFFFF.
    CLabJackDevice fixed(true), lines(false);
    EXPECT_EQ(fixed.GetAnalogMask(), 15u);
    EXPECT_EQ(lines.GetAnalogMask(), 0u);
    EXPECT_EQ(fixed.GetInputMask(), 0xFFFFFu);
    EXPECT_EQ(fixed.GetNegativeChannel(7), 31);
    // Without a handle the call changes neither the driver nor the stored state, so the mask stays
    // 15 instead of becoming 3.
    fixed.ConfigureChannels(3, 0xF, kSingleEndedAll);
    EXPECT_EQ(scope.fake.Calls(), "") << "without a handle";
    EXPECT_EQ(fixed.GetAnalogMask(), 15u);

    ASSERT_TRUE(fixed.Open(""));
    scope.fake.Reset();
    std::array<std::int16_t, 16> negatives = kSingleEndedAll;
    negatives[1] = 32;
    // Only the analog mask reaches the driver, as value 3 over 16 channels. The input mask, whose
    // clear bit 19 makes that channel an output, and the negative channels are just stored for
    // later calls.
    fixed.ConfigureChannels(0x3, 0x7FFFF, negatives);
    EXPECT_EQ(scope.fake.Calls(), "ePut(1,2015,0,3,16)\n");
    EXPECT_EQ(fixed.GetInputMask(), 0x7FFFFu);
    EXPECT_EQ(fixed.GetNegativeChannel(1), 32);
}

TEST(LabJackDevice, AnUpdateBatchesEveryInputChannelAndTheTemperatureInChannelOrder) {
    OpenDevice open;
    std::array<std::int16_t, 16> negatives = kSingleEndedAll;
    negatives[1] = 32;
    // Channels 0 and 1 analog, 2 to 18 digital inputs, 19 a digital output; 16 in the analog
    // mask is read as digital (analog inputs stop at 15).
    open.device.ConfigureChannels(0x10003, 0x7FFFF, negatives);
    open.fake.Reset();
    open.device.Update();
    // The order matters: all 20 requests are queued first, two analog, 17 digital and the
    // temperature, then a single GoOne runs them, and the results are fetched in the same order.
    std::string expected = AddRequest(15, 0, 31) + AddRequest(15, 1, 32);
    for (int channel = 2; channel <= 18; ++channel) expected += AddRequest(30, channel, 0);
    expected += AddRequest(10, 30, 0) + "GoOne(1)\n" + GetResult(15, 0) + GetResult(15, 1);
    for (int channel = 2; channel <= 18; ++channel) expected += GetResult(30, channel);
    expected += GetResult(10, 30);
    EXPECT_EQ(open.fake.Calls(), expected);
    EXPECT_FALSE(open.device.HasRequestError());
}

TEST(LabJackDevice, StoredValuesDigitalOnlyForExactlyOneAndTheTemperatureLessTwoSeventyThree) {
    OpenDevice open;
    // A digital state is true only for a reading of exactly 1.0; 0.9999999 and 2.0 both give
    // false, as do NaN and infinity.
    const struct {
        double reading;
        bool state;
    } digital[] = {{1.0, true}, {0.0, false}, {0.9999999, false}, {2.0, false}, {-1.0, false},
                   {std::numeric_limits<double>::quiet_NaN(), false}, {std::numeric_limits<double>::infinity(), false}};
    for (const auto& c : digital) {
        // The default mask 15 makes channel 4 digital and channel 2 analog, so the same reading is
        // checked both as a state and as a voltage.
        open.fake.setValue(30, 4, c.reading);
        open.fake.setValue(15, 2, c.reading);
        open.fake.setValue(10, 30, 300.5);
        open.device.Update();
        ASSERT_TRUE(open.device.GetDigital(4).has_value());
        EXPECT_EQ(*open.device.GetDigital(4), c.state) << c.reading;
        ASSERT_TRUE(open.device.GetAnalog(2).has_value());
        // NaN compares unequal to itself, so it needs its own check; infinity passes through the
        // ordinary comparison.
        if (std::isnan(c.reading))
            EXPECT_TRUE(std::isnan(*open.device.GetAnalog(2)));
        else
            EXPECT_FLOAT_EQ(*open.device.GetAnalog(2), static_cast<float>(c.reading));
        // The offset is 273, not 273.15: 300.5 gives 27.5.
        EXPECT_FLOAT_EQ(open.device.GetTemperature(), 27.5f);
    }
    // An empty optional means the channel is not configured for that kind of read, which is
    // different from a stored 0 or false.
    EXPECT_FALSE(open.device.GetAnalog(4).has_value()) << "a digital channel";
    EXPECT_FALSE(open.device.GetDigital(2).has_value()) << "an analog channel";
    EXPECT_TRUE(open.device.GetDigital(0).has_value() == false);
}

TEST(LabJackDevice, AFailingCallSetsTheRequestErrorAndTheOtherValuesStillLand) {
    OpenDevice open;
    open.fake.setValue(15, 0, 1.25);
    open.fake.setValue(15, 1, 2.5);
    open.fake.setValue(30, 5, 1.0);
    // Only fetching the result of channel 1 fails. The fake still hands out 2.5, which is stored,
    // and channel 5, fetched later, gets its value too.
    open.fake.setResult(15, 1, 1002);
    open.device.Update();
    EXPECT_TRUE(open.device.HasRequestError());
    EXPECT_FLOAT_EQ(*open.device.GetAnalog(0), 1.25f);
    EXPECT_FLOAT_EQ(*open.device.GetAnalog(1), 2.5f) << "the driver's output is taken";
    EXPECT_TRUE(*open.device.GetDigital(5));
    // The next update runs without an error, yet the flag stays set: it collects failures over the
    // whole time the device is open.
    open.fake.setResult(15, 1, 0);
    open.device.Update();
    EXPECT_TRUE(open.device.HasRequestError()) << "cleared only by a close";
    open.device.Close();
    EXPECT_FALSE(open.device.HasRequestError());
    for (const char* function : {"AddRequest", "GoOne", "eTCValues"}) {
        // A fresh device for each function, since the flag set by one failure would hide whether
        // the next one sets it.
        OpenDevice again;
        // One timer is enabled because an update without timers or counters makes no eTCValues
        // call, and that case could not fail.
        again.device.ConfigureTimersCounters(1, 0, 4, 20, 0, {}, {}, false);
        again.fake.Script(function, 1);
        again.device.Update();
        EXPECT_TRUE(again.device.HasRequestError()) << function;
    }
}

TEST(LabJackDevice, TimersAndCountersTakeTheirPinsOutOfTheReadsAndTheAnalogMask) {
    OpenDevice open(false);
    open.device.ConfigureChannels(0xFF, 0xFFFFF, kSingleEndedAll);
    open.fake.Reset();
    // Two timers and one counter starting at pin 4 occupy channels 4, 5 and 6. Their bits, 0x70,
    // leave the analog mask: 0xFF becomes 0x8F, the 143 sent to the driver before the timers are
    // configured.
    open.device.ConfigureTimersCounters(2, 1, 4, 26, 4, {0, 6}, {100, 5}, false);
    EXPECT_EQ(open.fake.Calls(), "ePut(1,2015,0,143,16)\n"
                                 "eTCConfig(1,[1 1],[1 0],4,26,4,[0 6],[100 5],0,0)\n");
    EXPECT_EQ(open.device.GetAnalogMask(), 0x8Fu);
    for (int channel = 4; channel <= 6; ++channel) EXPECT_TRUE(open.device.IsTimerCounterChannel(channel));
    EXPECT_FALSE(open.device.IsTimerCounterChannel(7));
    open.fake.Reset();
    // The values arrive as doubles and are stored as 32-bit integers: the fraction is cut towards
    // zero, so 12.9 gives 12 and -3.7 gives -3, a value too large is held at the maximum, and NaN
    // becomes 0.
    open.fake.setTcValues(12.9, -3.7, 1e12, std::numeric_limits<double>::quiet_NaN());
    open.device.Update();
    const std::string log = open.fake.Calls();
    for (int channel = 4; channel <= 6; ++channel)
        EXPECT_EQ(log.find("," + std::to_string(channel) + ",0,"), std::string::npos) << "channel " << channel << " read";
    EXPECT_NE(log.find("eTCValues(1,[1 1],[0 0],[1 0],[0 0],0,0)\n"), std::string::npos) << log;
    EXPECT_EQ(*open.device.GetTimerCounter(0), 12);
    EXPECT_EQ(*open.device.GetTimerCounter(1), -3);
    EXPECT_EQ(*open.device.GetTimerCounter(2), std::numeric_limits<std::int32_t>::max()) << "beyond the range";
    EXPECT_EQ(*open.device.GetTimerCounter(3), 0) << "NaN";
    // Indices 0 and 1 are the timers, 2 and 3 the counters; beyond those there is no value.
    EXPECT_FALSE(open.device.GetTimerCounter(4).has_value());
}

TEST(LabJackDevice, ASingleCounterOneAndTheCounterEnables) {
    // With one counter the flag decides which one runs: false gives counter 0, "[1 0]", and true
    // gives counter 1, "[0 1]".
    const struct {
        int counters;
        bool oneOnly;
        const char* enables;
        const char* reads;
    } cases[] = {
        {1, true, "[0 1]", "[0 1]"}, {2, true, "[0 0]", "[0 1]"}, {1, false, "[1 0]", "[1 0]"}, {2, false, "[1 1]", "[1 1]"},
    };
    for (const auto& c : cases) {
        OpenDevice open;
        open.device.ConfigureTimersCounters(0, c.counters, 4, 20, 0, {}, {}, c.oneOnly);
        EXPECT_NE(open.fake.Calls().find(std::string("eTCConfig(1,[0 0],") + c.enables + ","), std::string::npos)
            << c.counters << c.oneOnly;
        open.fake.Reset();
        open.device.Update();
        EXPECT_NE(open.fake.Calls().find(std::string("eTCValues(1,[0 0],[0 0],") + c.reads + ",[0 0],"), std::string::npos)
            << c.counters << c.oneOnly;
    }
    // A new device has no timers or counters, so its update leaves out the eTCValues call
    // altogether.
    OpenDevice none;
    none.device.Update();
    EXPECT_EQ(none.fake.Calls().find("eTCValues"), std::string::npos) << "no timer or counter enabled";
}

TEST(LabJackDevice, ResetRequestsAccumulateOnceUntilTheNextUpdate) {
    OpenDevice open;
    open.device.ConfigureTimersCounters(2, 2, 4, 20, 0, {}, {}, false);
    // Requests are merged, not replaced: timer 0 from both calls and counter 1 from the second
    // give the reset arrays "[1 0]" and "[0 1]" in the next update. That update also clears them,
    // so the one after it sends zeros.
    open.device.RequestTimerCounterReset(true, false, false, false);
    open.device.RequestTimerCounterReset(true, false, false, true);
    open.fake.Reset();
    open.device.Update();
    EXPECT_NE(open.fake.Calls().find("eTCValues(1,[1 1],[1 0],[1 1],[0 1],0,0)\n"), std::string::npos) << open.fake.Calls();
    open.fake.Reset();
    open.device.Update();
    EXPECT_NE(open.fake.Calls().find("eTCValues(1,[1 1],[0 0],[1 1],[0 0],0,0)\n"), std::string::npos) << "reset once";
    open.device.RequestTimerCounterReset(false, true, true, false);
    open.fake.Reset();
    open.device.Update();
    EXPECT_NE(open.fake.Calls().find("eTCValues(1,[1 1],[0 1],[1 1],[1 0],0,0)\n"), std::string::npos) << "a later one waits for the next";

    CLabJackDevice closed(true);
    // A request made without a handle is dropped, as is the timer configuration after it; the
    // timer count therefore stays 0.
    closed.RequestTimerCounterReset(true, true, true, true);
    closed.ConfigureTimersCounters(1, 0, 4, 20, 0, {}, {}, false);
    EXPECT_EQ(closed.GetTimerCount(), 0) << "without a handle nothing happens";
}

TEST(LabJackDevice, DacVoltagesAreClampedAndDigitalOutputsOnlyOnOutputChannels) {
    OpenDevice open;
    // Voltages are limited to 0 to 5 before they are sent: 7.5 and infinity become 5, -1 becomes
    // 0, and NaN, which compares with nothing, also has to end at 0.
    const struct {
        float volts;
        const char* sent;
    } dacs[] = {{7.5f, "eDAC(1,1,5,0,0,0)\n"},
                {-1, "eDAC(1,1,0,0,0,0)\n"},
                {2.5f, "eDAC(1,1,2.5,0,0,0)\n"},
                {std::numeric_limits<float>::quiet_NaN(), "eDAC(1,1,0,0,0,0)\n"},
                {std::numeric_limits<float>::infinity(), "eDAC(1,1,5,0,0,0)\n"}};
    for (const auto& c : dacs) {
        open.fake.Reset();
        open.device.SetDac(1, c.volts);
        EXPECT_EQ(open.fake.Calls(), c.sent) << c.volts;
    }
    open.fake.Reset();
    open.device.SetDigital(7, true);
    EXPECT_EQ(open.fake.Calls(), "") << "channel 7 is an input";
    // Clearing bit 7 of the input mask turns channel 7 into an output, after which SetDigital
    // reaches the driver.
    open.device.ConfigureChannels(15, 0xFFFFF & ~(1u << 7), kSingleEndedAll);
    open.fake.Reset();
    open.device.SetDigital(7, true);
    open.device.SetDigital(7, false);
    // 20 and -1 lie outside channels 0 to 19 and produce no call.
    open.device.SetDigital(20, true);
    open.device.SetDigital(-1, true);
    EXPECT_EQ(open.fake.Calls(), "eDO(1,7,1)\neDO(1,7,0)\n");
    open.device.Close();
    open.fake.Reset();
    open.device.SetDac(0, 1);
    // Close keeps the channel directions, so channel 7 still counts as an output here.
    open.device.SetDigital(7, true);
    EXPECT_EQ(open.fake.Calls(), "eDAC(0,0,1,0,0,0)\neDO(0,7,1)\n") << "closed: the stored handle, 0";
}

TEST(LabJackDevice, AnalogValuesOnlyForChannelsBelowSixteenInBothMasks) {
    OpenDevice open(false);
    // Analog reads stop at channel 15, while a set analog bit also keeps a channel out of
    // GetDigital. Channel 16 with both bits set therefore has no value from either getter.
    open.device.ConfigureChannels(0xFFFFF, 0xFFFFF, kSingleEndedAll);
    open.device.Update();
    EXPECT_TRUE(open.device.GetAnalog(15).has_value());
    EXPECT_FALSE(open.device.GetAnalog(16).has_value()) << "its bit is set in both masks";
    EXPECT_FALSE(open.device.GetDigital(16).has_value());
    // Clearing the analog mask turns channel 0 into a digital input, and the next update stores
    // its state.
    open.device.ConfigureChannels(0, 0xFFFFF, kSingleEndedAll);
    open.fake.setValue(30, 0, 1.0);
    open.device.Update();
    ASSERT_TRUE(open.device.GetDigital(0).has_value());
    EXPECT_TRUE(*open.device.GetDigital(0));
}
