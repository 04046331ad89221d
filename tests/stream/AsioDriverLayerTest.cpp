/*
 * Checks the ASIO layer at two levels: the sample conversions as plain functions over tables of
 * bytes, and the life of a driver through free functions against scripted fake drivers. The open
 * driver, the suspension count and the sample rate belong to the layer and not to an object the
 * test holds, so the result of a call depends on the calls before it. Each fixture test adds a
 * fake driver, opens it by the index it was given, and reads the outcome from the layer's
 * functions, the fakes' call log or the captured message boxes.
 */
#include "stream/AsioDriverLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/win32/MessageQueue.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeAsioDriver.h"

namespace {

using qm::test::FakeAsioSettings;
using qm::test::ScopedFakeAsioDrivers;

struct OutputCase {
    std::int32_t type;
    float value;
    std::vector<std::uint8_t> expected;  // one frame
};

// The low bytes of the value, lowest first. The cast to unsigned before the shift gives a negative
// value its two's complement bytes: Le(-32767, 2) is 0x8001, so 01 80.
std::vector<std::uint8_t> Le(std::int64_t value, int bytes) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    return out;
}

TEST(AsioConversion, OutputTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Full scale is the same size both ways, so -1 gives -32767 and not -32768. The product is cut
    // towards zero: 0.5 x 32767 = 16383.5 becomes 16383. Formats such as kAsioFloat64Lsb and
    // kAsioInt16Msb get zero bytes even for 0.5.
    const OutputCase cases[] = {
        {kAsioInt16Lsb, 1.0f, Le(32767, 2)},
        {kAsioInt16Lsb, -1.0f, Le(-32767, 2)},
        {kAsioInt16Lsb, 0.5f, Le(16383, 2)},
        // Beyond -1 and 1 and NaN: clamped, and NaN as 0.
        {kAsioInt16Lsb, 3.0f, Le(32767, 2)},
        {kAsioInt16Lsb, -3.0f, Le(-32767, 2)},
        {kAsioInt16Lsb, nan, Le(0, 2)},
        {kAsioInt24Lsb, 1.0f, Le(8388607, 3)},
        {kAsioInt24Lsb, -1.0f, Le(-8388607, 3)},
        {kAsioInt32Lsb, 1.0f, Le(2147483647, 4)},
        {kAsioInt32Lsb, -2.0f, Le(-2147483647, 4)},
        {kAsioInt32Lsb, nan, Le(0, 4)},
        {kAsioFloat32Lsb, 0.25f, Le(0x3E800000, 4)},
        {kAsioFloat64Lsb, 0.5f, Le(0, 8)},
        {kAsioInt16Msb, 0.5f, Le(0, 2)},
        {kAsioInt24Msb, 0.5f, Le(0, 3)},
        {kAsioInt32Lsb24, 0.5f, Le(0, 4)},
        // An unlisted type is left as it is.
        {5, 0.5f, std::vector<std::uint8_t>(8, 0xAA)},
    };
    for (const OutputCase& c : cases) {
        // 0xAA marks bytes the conversion did not write. The resize below drops what lies past one
        // frame from the comparison; the case of type 5 expects all eight bytes and so shows that
        // none was touched.
        std::vector<std::uint8_t> buffer(8, 0xAA);
        ConvertAsioOutput(&c.value, buffer.data(), c.type, 1);
        buffer.resize(c.expected.size());
        EXPECT_EQ(buffer, c.expected) << "type " << c.type << " value " << c.value;
    }
}

TEST(AsioConversion, InputTable) {
    // Input divides by 32768 where output multiplies by 32767: the bytes 00 80 are -32768 and give
    // exactly -1, while FF 7F stays just under 1. The fractions are exact in a float, so they can
    // be compared with EXPECT_EQ.
    const struct {
        std::int32_t type;
        std::vector<std::uint8_t> bytes;
        float expected;
    } cases[] = {
        {kAsioInt16Lsb, {0x00, 0x80}, -1.0f},
        {kAsioInt16Lsb, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {kAsioInt24Lsb, {0xFF, 0xFF, 0x7F}, 8388607.0f / 8388608.0f},
        {kAsioInt24Lsb, {0x00, 0x00, 0x80}, -1.0f},
        {kAsioInt32Lsb, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {kAsioFloat32Lsb, {0x00, 0x00, 0x80, 0xBE}, -0.25f},
        {kAsioFloat64Lsb, {1, 2, 3, 4, 5, 6, 7, 8}, 0.0f},
        {3, {1, 2, 3, 4}, 0.0f},
    };
    for (const auto& c : cases) {
        // 99 is no expected result, so a type that reads as 0 is shown to be written, unlike an
        // unlisted output type, which leaves its buffer alone.
        float value = 99.0f;
        ConvertAsioInput(&value, c.bytes.data(), c.type, 1);
        EXPECT_EQ(value, c.expected) << "type " << c.type;
    }
    // No frames: nothing written.
    float untouched = 7.0f;
    // With a count of 0 the source may be null, as it must not be read either.
    ConvertAsioInput(&untouched, nullptr, kAsioInt16Lsb, 0);
    EXPECT_EQ(untouched, 7.0f);
}

// Both members are made anew for each test; within one test the log keeps adding up, and so do the
// boxes until the sink is cleared.
class AsioLayer : public ::testing::Test {
protected:
    ScopedFakeAsioDrivers drivers;
    CapturingMessageSink sink;
};

TEST_F(AsioLayer, ChannelsAreLimitedToThirtyTwo) {
    FakeAsioSettings settings;
    settings.inputs = 40;
    settings.outputs = 2;
    const int index = drivers.Add("Forty", settings);
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    EXPECT_EQ(GetAsioInputChannelCount(), 32);
    EXPECT_EQ(GetAsioOutputChannelCount(), 2);
    // Inputs are logged as "in " and a number, which has to stay below 32: the channels past the
    // limit must not even be asked for their names. Other entries pass unchecked.
    for (const std::string& asked : drivers.log.channelNamesAsked) {
        ASSERT_EQ(asked.rfind("in ", 0) == 0 ? std::stoi(asked.substr(3)) < 32 : true, true) << asked;
    }
    // Indexes count from 0 and the fake's names from 1, so input 3 is "Fake In 4".
    EXPECT_EQ(GetAsioInputChannelName(3), CString("Fake In 4"));
    EXPECT_EQ(GetAsioOutputChannelName(1), CString("Fake Out 2"));
    // The same driver for the same window changes nothing.
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    EXPECT_EQ(drivers.log.Count("init"), 1);
    CloseAsioDriver();
    EXPECT_EQ(GetAsioInputChannelCount(), 0);
    EXPECT_EQ(GetAsioInputChannelName(0), CString());
    EXPECT_EQ(drivers.log.released, 1);
}

TEST_F(AsioLayer, AFailingOpenStepShowsItsTextAfterClosing) {
    const struct {
        const char* step;
        const char* text;
    } cases[] = {
        {"init", "ASIO Error: Couldn't initialise driver"},
        {"getChannels", "ASIO Error: getChannels call failed"},
        {"getBufferSize", "ASIO Error: getBufferSize call failed"},
        {"getSampleRate", "ASIO Error: getSampleRate call failed"},
        {"createBuffers", "ASIO Error: Failed to create buffers"},
        {"getChannelInfo", "ASIO Error: Failed to create buffers"},
    };
    for (const auto& c : cases) {
        FakeAsioSettings settings;
        settings.failing = c.step;
        const int index = drivers.Add(c.step, settings);
        // The log runs on through the loop, so the release is checked as a difference: a driver
        // that fails on the way to being open must be given back exactly once.
        const int releasedBefore = drivers.log.released;
        sink.Clear();
        EXPECT_FALSE(OpenAsioDriver(index, nullptr)) << c.step;
        const auto boxes = sink.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.step;
        EXPECT_EQ(boxes[0].text, CString(c.text)) << c.step;
        EXPECT_EQ(drivers.log.released, releasedBefore + 1) << c.step;
        EXPECT_EQ(GetOpenAsioDriverIndex(), -1);
    }
    sink.Clear();
    EXPECT_FALSE(OpenAsioDriver(-1, nullptr));
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, CString("ASIO Error: Couldn't open driver"));
}

TEST_F(AsioLayer, APreferredSizeBeyondTheComponentBuffersIsRefused) {
    FakeAsioSettings settings;
    settings.preferred = 32769;
    const int index = drivers.Add("Huge", settings);
    EXPECT_FALSE(OpenAsioDriver(index, nullptr));
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, CString("ASIO Error: Failed to create buffers"));
    // The same text as for a failing createBuffers, but here the size is refused before the driver
    // is asked.
    EXPECT_EQ(drivers.log.Count("createBuffers"), 0);
}

TEST_F(AsioLayer, StartWaitsForTheLastResume) {
    const int index = drivers.Add("Plain");
    ResumeAsio();  // without a suspension: nothing
    EXPECT_EQ(GetAsioSuspendCount(), 0);
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    SuspendAsio();
    SuspendAsio();
    // A start under suspension reports success and is put off: the two suspensions count down 2,
    // 1, 0, and the driver's own start is called at 0.
    EXPECT_TRUE(StartAsioDriver());
    EXPECT_EQ(drivers.log.Count("start"), 0);
    ResumeAsio();
    EXPECT_EQ(drivers.log.Count("start"), 0);
    ResumeAsio();
    EXPECT_EQ(drivers.log.Count("start"), 1);
    EXPECT_TRUE(SetAsioSampleRate(96000));
    EXPECT_EQ(GetAsioSampleRate(), 96000.0f);
    CloseAsioDriver();
    // The rate can be set and read back without a driver, but starting needs one.
    EXPECT_TRUE(SetAsioSampleRate(22050));
    EXPECT_EQ(GetAsioSampleRate(), 22050.0f);
    EXPECT_FALSE(StartAsioDriver());
}

TEST_F(AsioLayer, AFailingStartKeepsTheDriverOpen) {
    FakeAsioSettings settings;
    settings.failing = "start";
    const int index = drivers.Add("NoStart", settings);
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    EXPECT_FALSE(StartAsioDriver());
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, CString("ASIO Error : Couldn't start audio stream"));
    // Unlike a failing step of the opening, a failing start does not close the driver.
    EXPECT_EQ(GetOpenAsioDriverIndex(), index);
}

TEST_F(AsioLayer, MessagesAndTheResetRequest) {
    const int index = drivers.Add("Reset");
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    // The value carries the selector asked about, and the answer is 1 or 0.
    for (std::int32_t value : {2, 3, 5, 6}) EXPECT_EQ(AsioMessageCallback(kAsioSelectorSupported, value, nullptr, nullptr), 1);
    for (std::int32_t value : {1, 4, 7}) EXPECT_EQ(AsioMessageCallback(kAsioSelectorSupported, value, nullptr, nullptr), 0);
    EXPECT_EQ(AsioMessageCallback(kAsioEngineVersion, 0, nullptr, nullptr), 2);
    EXPECT_EQ(AsioMessageCallback(99, 0, nullptr, nullptr), 0);

    MSG msg;
    // Empties the queue first, so that what is counted below can only come from the reset request.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Posted to the window the driver was opened for: without one, this thread's queue.
    EXPECT_EQ(AsioMessageCallback(kAsioResetRequest, 0, nullptr, nullptr), 1);
    std::vector<MSG> posted;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) posted.push_back(msg);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_COMMAND);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(kAsioResetCommand));
}

TEST_F(AsioLayer, TheBufferSwitchConvertsRendersAndPlaysHalfH) {
    FakeAsioSettings settings;
    settings.inputs = 1;
    settings.outputs = 1;
    settings.preferred = 4;
    settings.inputType = kAsioInt16Lsb;
    settings.outputType = kAsioInt16Lsb;
    const int index = drivers.Add("Switch", settings);
    ASSERT_TRUE(OpenAsioDriver(index, nullptr));
    // One entry for each channel, the input before the output, each with two halves of 4 frames.
    ASSERT_EQ(drivers.log.buffers.size(), 2u);
    const std::int16_t input[4] = {0, 16384, -32768, 8192};
    std::memcpy(drivers.log.buffers[0].buffers[1], input, sizeof input);
    std::vector<std::uint8_t> before(8, 0x55);
    // The 8 bytes are the 4 samples of the output half; filled with 0x55, they show that the
    // silence was written and not just found there.
    std::memcpy(drivers.log.buffers[1].buffers[1], before.data(), before.size());
    // Without an ASIO output component the block is silence.
    AsioBufferSwitchCallback(1, 1);
    std::int16_t played[4];
    std::memcpy(played, drivers.log.buffers[1].buffers[1], sizeof played);
    for (std::int16_t sample : played) EXPECT_EQ(sample, 0);
    EXPECT_EQ(drivers.log.Count("outputReady"), 1);
}

}  // namespace
