/*
 * Tests the telemetry reader and the component built on it against a simulated producer in POSIX
 * shared memory. The producer writes header fields, sample buffers and their ticks and posts a
 * semaphore; the reader maps the same names, looks for the newest tick and copies that sample.
 * Reader tests call it directly, while component tests have a reader running in the background and
 * must dispatch GUI events before results show on the outputs. Both replace the clock, so time
 * limits are crossed by changing a number.
 */
#include "components/io/devices/CRacingTelemetryReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include "components/io/devices/CInstRacing.h"
#include "components/io/devices/RacingSampleText.h"
#include "core/CTimedEventQueue.h"
#include "support/WiredComponent.h"

using namespace RacingTelemetry;
using qm::test::WiredComponent;

namespace {

// The simulator's side: a shared memory object and a semaphore with names of their own per test.
class TelemetryProducer {
public:
    // The header and tables lie below 1024. The three buffers start at 1024, 1280 and 1536, and
    // the last sample ends at 1600, well inside the mapping.
    static constexpr std::size_t kSize = 4096;
    static constexpr std::size_t kSampleLength = 64;

    TelemetryProducer() {
        static std::atomic<int> counter{0};
        // Process id and counter keep the names apart between parallel runs and between tests;
        // O_EXCL makes a clash fail instead of sharing an object.
        const std::string suffix = std::to_string(getpid()) + "_" + std::to_string(++counter);
        mappingName = "/qm_racing_map_" + suffix;
        eventName = "/qm_racing_event_" + suffix;
        m_descriptor = shm_open(mappingName.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        EXPECT_GE(m_descriptor, 0);
        // A new shared memory object has length 0 and must be sized before it is accessed. The
        // added bytes are zero, so the ticks start at 0.
        EXPECT_EQ(ftruncate(m_descriptor, kSize), 0);
        m_view = static_cast<std::uint8_t*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, 0));
        m_event = sem_open(eventName.c_str(), O_CREAT | O_EXCL, 0600, 0);
        EXPECT_NE(m_event, SEM_FAILED);
        Set(kStatusOffset, 1);
        Set(kBufferCountOffset, 3);
        Set(kBufferLengthOffset, kSampleLength);
        // A table entry holds the tick at its start and the offset of the buffer's data four bytes
        // on.
        for (int i = 0; i < 3; ++i) Set(BufferEntry(i) + 4, static_cast<std::int32_t>(1024 + 256 * i));
    }
    ~TelemetryProducer() {
        munmap(m_view, kSize);
        close(m_descriptor);
        // Closing alone would leave the named objects in the system after the process ends, so
        // both names are unlinked too.
        shm_unlink(mappingName.c_str());
        sem_close(m_event);
        sem_unlink(eventName.c_str());
    }
    static std::size_t BufferEntry(int i) { return kBufferTableOffset + kBufferEntrySize * static_cast<std::size_t>(i); }
    void Set(std::size_t offset, std::int32_t value) { std::memcpy(m_view + offset, &value, sizeof value); }
    // Buffer i holds the tick and a first byte to tell it by.
    void Publish(int i, std::int32_t tick, std::uint8_t mark) {
        // The data goes in first, then the tick that announces it, then the post that wakes a
        // waiting reader.
        m_view[1024 + 256 * static_cast<std::size_t>(i)] = mark;
        Set(BufferEntry(i), tick);
        sem_post(m_event);
    }
    void Attach(CRacingTelemetryReader& reader) { reader.SetNames(mappingName, eventName); }

    std::string mappingName, eventName;

private:
    int m_descriptor = -1;
    std::uint8_t* m_view = nullptr;
    sem_t* m_event = SEM_FAILED;
};

class RacingReader : public ::testing::Test {
protected:
    RacingReader() {
        producer.Attach(reader);
        // The lambda reads the member at each call, so a test moves time by changing now.
        reader.SetClock([this] { return now; });
    }
    // Maps; the sample found then only sets the last tick.
    void Start() {
        ASSERT_TRUE(reader.Map());
        EXPECT_FALSE(reader.GetNewData(&buffer));
    }
    // Declared before the reader, so the reader is destroyed first, while the shared objects still
    // exist.
    TelemetryProducer producer;
    CRacingTelemetryReader reader;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(TelemetryProducer::kSampleLength);
    double now = 1000;
};

}  // namespace

TEST(RacingReaderWithoutSimulator, NoMappingMapsNothing) {
    CRacingTelemetryReader reader;
    reader.SetNames("/qm_racing_absent_" + std::to_string(getpid()), "/qm_racing_absent_event");
    EXPECT_FALSE(reader.Map());
    EXPECT_FALSE(reader.WaitForData(0, nullptr));
    EXPECT_FALSE(reader.IsConnected());
    EXPECT_TRUE(reader.Header().empty());
}

TEST_F(RacingReader, TheNewestOfThreeBuffersIsTakenOnce) {
    ASSERT_TRUE(reader.Map());
    EXPECT_EQ(reader.SampleLength(), TelemetryProducer::kSampleLength);
    producer.Publish(0, 1, 'z');
    EXPECT_FALSE(reader.WaitForData(16, &buffer)) << "the sample found at the start only sets the tick";
    // Ticks 5, 7 and 6: buffer 1 wins by the highest tick, although buffer 2 was written last.
    producer.Publish(0, 5, 'a');
    producer.Publish(1, 7, 'b');
    producer.Publish(2, 6, 'c');
    ASSERT_TRUE(reader.WaitForData(16, &buffer));
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_FALSE(reader.GetNewData(&buffer)) << "the same tick is not taken twice";
    EXPECT_TRUE(reader.IsConnected());
    producer.Publish(0, 8, 'd');
    ASSERT_TRUE(reader.WaitForData(16, &buffer));
    EXPECT_EQ(buffer[0], 'd');
}

TEST_F(RacingReader, ATickThatChangesDuringTwoCopiesIsSkipped) {
    Start();
    producer.Publish(0, 10, 'a');
    int copies = 0;
    // The hook runs after each copy and sets the tick to 11, then 12. Neither copy ends with the
    // tick it began with, and the reader gives up after the second.
    reader.SetAfterCopy([&] { producer.Set(TelemetryProducer::BufferEntry(0), 11 + copies++); });
    EXPECT_FALSE(reader.GetNewData(&buffer));
    EXPECT_EQ(copies, 2);
    // One change during the copy: the second copy counts.
    copies = 0;
    // The tick moves to 20 after the first copy and then stays, so the second copy is consistent
    // and is accepted.
    reader.SetAfterCopy([&] {
        if (copies++ == 0) producer.Set(TelemetryProducer::BufferEntry(0), 20);
    });
    EXPECT_TRUE(reader.GetNewData(&buffer));
    EXPECT_EQ(copies, 2);
}

TEST_F(RacingReader, ARestartedTickGivesNothingUntilANewerOne) {
    Start();
    producer.Publish(0, 100, 'a');
    ASSERT_TRUE(reader.GetNewData(&buffer));
    // A fall from 100 to 3 yields no sample but makes 3 the last tick. Tick 4 then counts as
    // newer; measured against 100 it would be refused.
    producer.Publish(0, 3, 'b');
    EXPECT_FALSE(reader.GetNewData(&buffer));
    EXPECT_FALSE(reader.GetNewData(&buffer));
    producer.Publish(0, 4, 'c');
    ASSERT_TRUE(reader.GetNewData(&buffer));
    EXPECT_EQ(buffer[0], 'c');
}

TEST_F(RacingReader, ConnectionEndsWithTheStatusBitOrThirtySecondsWithoutData) {
    Start();
    producer.Publish(0, 1, 'a');
    ASSERT_TRUE(reader.GetNewData(&buffer));
    // The clock goes to 29.9 and then 30.1 seconds after the last sample, one on each side of the
    // limit. A new sample starts the count again.
    now += 29.9;
    EXPECT_TRUE(reader.IsConnected());
    now += 0.2;
    EXPECT_FALSE(reader.IsConnected());
    producer.Publish(0, 2, 'b');
    ASSERT_TRUE(reader.GetNewData(&buffer));
    EXPECT_TRUE(reader.IsConnected());
    // Clearing the status ends the connection at once, however recent the data, and a newer tick
    // is refused as well.
    producer.Set(kStatusOffset, 0);
    EXPECT_FALSE(reader.IsConnected());
    producer.Publish(0, 3, 'c');
    EXPECT_FALSE(reader.GetNewData(&buffer));
    reader.Unmap();
    EXPECT_FALSE(reader.IsMapped());
}

TEST_F(RacingReader, OffsetsBeyondTheMappingAreNotRead) {
    Start();
    // A buffer whose data lies past the end, a buffer length beyond the mapping, a buffer count
    // whose table runs past the end.
    producer.Set(TelemetryProducer::BufferEntry(0) + 4, TelemetryProducer::kSize - 10);
    producer.Publish(0, 50, 'a');
    std::vector<std::uint8_t> before = buffer;
    EXPECT_TRUE(reader.GetNewData(&buffer));
    EXPECT_EQ(buffer, before) << "nothing copied";
    producer.Set(kBufferLengthOffset, 1 << 30);
    EXPECT_EQ(reader.SampleLength(), 0u);
    producer.Set(kBufferCountOffset, INT32_MAX);
    producer.Publish(1, 60, 'b');
    // A null target is allowed: the tick is taken and no sample is copied.
    EXPECT_TRUE(reader.GetNewData(nullptr));
}

namespace {

// The component on a producer with one int variable, "Gear" = 3, in every buffer.
class RacingComponent : public ::testing::Test {
protected:
    RacingComponent() {
        producer.Set(kVariableCountOffset, 1);
        producer.Set(kVariableTableOffset, 200);
        // The variable's entry at 200 has the type first, then the offset in the sample (4), the
        // count (1) and, 16 bytes in, the name.
        producer.Set(200, kInt);
        producer.Set(204, 4);
        producer.Set(208, 1);
        producer.Set(216, 0x72616547);  // "Gear"
        // The value sits at byte 4 of each sample, clear of byte 0, which Publish() overwrites
        // with its mark.
        for (int i = 0; i < 3; ++i) producer.Set(1024 + 256 * static_cast<std::size_t>(i) + 4, 3);
        Racing().SetTelemetry(producer.mappingName, producer.eventName, [this] { return now.load(); });
    }
    CInstRacing& Racing() { return *rig.component; }
    // Texts and state changes reach the outputs through the timed event queue, so nothing shows
    // there until the test dispatches it.
    void Dispatch() { rig.synth.GetTimedEventQueue().DispatchGuiEvents(); }
    void SetRun(bool run) {
        rig.bools[0] = run;
        rig.Trigger(0);
    }
    std::string Text() { return std::string(Racing().R2L_GetString(0, 1).View()); }
    // Publishes newer samples and dispatches until the condition holds.
    template <typename Condition>
    bool PublishUntil(Condition condition) {
        // A limit in real time, so a reader that never delivers fails the test instead of hanging
        // it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Ticks 1, 2 and 3 go to buffers 1, 2 and 0. The counter is a member and keeps rising
            // over several calls, since a repeated tick would not count as new.
            producer.Publish(tick % 3, tick, 'x');
            ++tick;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Dispatch();
        }
        return true;
    }

    TelemetryProducer producer;
    WiredComponent<CInstRacing> rig{CInstRacing::kTypeId};
    // Atomic because the component's reader asks for the time while the test changes it.
    std::atomic<double> now{1000};
    int tick = 1;
};

}  // namespace

TEST(RacingComponentWithoutSimulator, InputTrueLeavesOutputZeroFalseAndTheReaderEnds) {
    WiredComponent<CInstRacing> rig{CInstRacing::kTypeId};
    rig.component->SetTelemetry("/qm_racing_absent_" + std::to_string(getpid()), "/qm_racing_absent_event");
    rig.bools[0] = true;
    rig.Trigger(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rig.component->IsReaderRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(rig.component->IsReaderRunning());
    // Dispatched after the reader has ended, so an event it had queued would show in the counts
    // below.
    rig.synth.GetTimedEventQueue().DispatchGuiEvents();
    EXPECT_FALSE(rig.component->R2L_GetBoolean(0, 0));
    EXPECT_EQ(rig.SendsOn(0), 0);
    EXPECT_EQ(rig.SendsOn(1), 0);
}

TEST_F(RacingComponent, TextsArriveWhileInputIsTrueAndStopWithIt) {
    SetRun(true);
    ASSERT_TRUE(PublishUntil([&] { return rig.SendsOn(1) >= 1; }));
    EXPECT_TRUE(Racing().R2L_GetBoolean(0, 0));
    EXPECT_EQ(rig.SendsOn(0), 1);
    // Waits for the second text, because the first one after a start is empty.
    ASSERT_TRUE(PublishUntil([&] { return rig.SendsOn(1) >= 2; }));
    EXPECT_EQ(Text(), "{\r\n\"Gear\"=>3\r\n}\r\n");
    SetRun(false);
    EXPECT_FALSE(Racing().R2L_GetBoolean(0, 0));
    // One send when the connection came up and one when the input went false; the samples between
    // them added none.
    EXPECT_EQ(rig.SendsOn(0), 2);
    const int texts = rig.SendsOn(1);
    for (int i = 0; i < 5; ++i) {
        producer.Publish(tick % 3, tick, 'x');
        ++tick;
        Dispatch();
    }
    EXPECT_EQ(rig.SendsOn(1), texts) << "no more texts";
}

TEST_F(RacingComponent, TheFirstTextAfterAStartIsEmpty) {
    SetRun(true);
    ASSERT_TRUE(PublishUntil([&] { return rig.SendsOn(1) >= 1; }));
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Racing().R2L_GetBoolean(0, 0));
}

TEST_F(RacingComponent, ThirtySecondsWithTheStatusBitClearEndTheReader) {
    SetRun(true);
    ASSERT_TRUE(PublishUntil([&] { return rig.SendsOn(1) >= 1; }));
    producer.Set(kStatusOffset, 0);
    // Adds exactly 30 seconds and publishes nothing more, so the reader finds the status clear and
    // the time used up.
    now = now.load() + 30.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Dispatches inside the loop, as output 0 turns false through the event queue and not by the
    // reader's end alone.
    while (Racing().R2L_GetBoolean(0, 0) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Dispatch();
    }
    EXPECT_FALSE(Racing().R2L_GetBoolean(0, 0));
    EXPECT_FALSE(Racing().IsReaderRunning());
}
