/*
 * Checks the memory block behind a sound process and the ties between a process, its code units
 * and its remove listeners. The first cases look at raw bytes: what a new area contains, which
 * sizes are refused and which four-lane writes are dropped. The later ones register a process with
 * a CompiledCodeUnit or a listener and then end the tie from one side, through UnregisterAllUsers,
 * Reset or the destructor. Reset informs the listeners and empties the code unit set, but while
 * the engine is being destroyed only the second part happens.
 */
#include "streamcode/CMonoSoundProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "asm/CompiledCodeUnit.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "support/RecordingComponent.h"

namespace {

// The offset is in bytes and the lane counts 32-bit steps, so lane 3 reads bytes offset + 12 to
// offset + 15. The caller must know that the block reaches that far.
std::int32_t Lane(const std::uint8_t* block, std::int32_t offset, int lane) {
    std::int32_t value;
    std::memcpy(&value, block + offset + 4 * lane, sizeof value);
    return value;
}

// Must outlive the process it listens to, because the destructor of the process calls OnRemove as
// well. The pointers are kept for comparison only.
struct RecordingListener : IRemoveListener<CMonoSoundProcess> {
    void OnRemove(CMonoSoundProcess* process) override { removed.push_back(process); }
    std::vector<CMonoSoundProcess*> removed;
};

// Owns a process the way the audio output does, so the process goes with the engine's modules.
struct ProcessOwner : RecordingComponent {
    ProcessOwner(CSynth* synth, CInstCustom* parent) : RecordingComponent(14, synth, parent) {}
    ~ProcessOwner() override { process.reset(); }
    std::unique_ptr<CMonoSoundProcess> process;
};

}  // namespace

TEST(CMonoSoundProcess, NewAreaHasMinusOneInTheGlobalIdLanesAndZerosElsewhere) {
    CMonoSoundProcess process(nullptr, 12608);
    ASSERT_EQ(process.GetDataSize(), 12608);
    const std::uint8_t* block = process.GetDataArea();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    for (std::int32_t offset = 0; offset < 12608; ++offset) {
        // Four 32-bit lanes take 16 bytes, and a lane with all four bytes 0xFF reads as -1.
        const bool globalId = offset >= kDataChannelGlobalId && offset < kDataChannelGlobalId + 16;
        ASSERT_EQ(block[offset], globalId ? 0xFF : 0x00) << "byte " << offset;
    }
    EXPECT_FALSE(process.GetDataAreaRecord().IsPoly());
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(Lane(block, kDataChannelGlobalId, lane), -1);
}

TEST(CProcessDataArea, PolyFlagLanesAreSetOnlyWhenTheAreaHoldsThem) {
    struct Case {
        std::int32_t size;
        bool poly;
        bool flagSet;
    };
    // With 4255 bytes, one less than the first case, no flag lane is set at all, not even those
    // that would still fit. The last case shows that size alone does not set the flag. It also
    // expects zeros in the global id lanes, so the -1 there comes from the process and not from
    // the area.
    const Case cases[] = {{4256, true, true}, {4255, true, false}, {12608, true, true}, {12608, false, false}};
    for (const Case& c : cases) {
        CProcessDataArea area(c.poly);
        ASSERT_TRUE(area.Allocate(c.size)) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(area.GetBlock()) % 16, 0u);
        for (std::int32_t offset = 0; offset < c.size; ++offset) {
            const bool flag = c.flagSet && offset >= kDataIsPolyProcess && offset < kDataIsPolyProcess + 16;
            ASSERT_EQ(area.GetBlock()[offset], flag ? 0xFF : 0x00) << c.size << " byte " << offset;
        }
    }
}

TEST(CProcessDataArea, AllocatingLessThanOneByteLeavesTheAreaEmpty) {
    CProcessDataArea area;
    // Starts from a filled area, so the refused call has to drop the old block and not merely fail
    // to make a new one.
    ASSERT_TRUE(area.Allocate(64));
    for (std::int32_t size : {0, -1}) {
        EXPECT_FALSE(area.Allocate(size));
        EXPECT_EQ(area.GetBlock(), nullptr);
        EXPECT_EQ(area.GetSize(), 0);
    }
}

TEST(CMonoSoundProcess, AreaSmallerThanTheHeaderIsNotWrittenPastItsEnd) {
    // Under a memory checker a write past the end would show here.
    CMonoSoundProcess process(nullptr, 0x1060);
    EXPECT_EQ(process.GetDataSize(), 0x1060);
    CMonoSoundProcess empty(nullptr, 0);
    EXPECT_EQ(empty.GetDataArea(), nullptr);
}

TEST(CProcessDataArea, FourLaneWriteOutsideTheBlockIsSkipped) {
    // Generated code reads the area on the audio thread: writes hold the audio mutex.
    CSingleLock audio(&AudioMutex, true);
    CProcessDataArea area;
    ASSERT_TRUE(area.Allocate(32));
    area.WriteFourLanes(16, 1.5f);
    // In 32 bytes, a write at 16 ends exactly at the end, one at 17 would end at byte 33, and one
    // at -4 would spill into bytes 0 to 11. The checks below would see either of the last two.
    area.WriteFourLanes(17, 2.0f);
    area.WriteFourLanes(-4, 2.0f);
    float lanes[4];
    std::memcpy(lanes, area.GetBlock() + 16, sizeof lanes);
    for (float lane : lanes) EXPECT_EQ(lane, 1.5f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(area.GetBlock()[i], 0);
}

TEST(CMonoSoundProcess, CodeUnitRegistersOnceAndBothSidesForgetEachOther) {
    CMonoSoundProcess process(nullptr, 12608);
    CompiledCodeUnit unit;
    EXPECT_TRUE(process.AddCodeUnit(&unit));
    EXPECT_FALSE(process.AddCodeUnit(&unit));
    process.RemoveCodeUnit(&unit);

    // Registration through the unit is mutual; the unit's own unregistering reaches the process.
    EXPECT_TRUE(unit.AddSoundProcess(&process));
    EXPECT_EQ(process.GetCodeUnits().count(&unit), 1u);
    unit.UnregisterAllUsers();
    EXPECT_TRUE(process.GetCodeUnits().empty());

    // Registered afresh, this time to end the tie from the side of the process.
    unit.AddSoundProcess(&process);
    process.Reset();
    EXPECT_EQ(unit.GetSoundProcessCount(), 0);
    EXPECT_TRUE(process.GetCodeUnits().empty());
}

TEST(CMonoSoundProcess, ResetTellsEveryListenerOnceThenForgetsThem) {
    CSynth synth;
    CMonoSoundProcess process(&synth, 12608);
    RecordingListener first, second;
    process.AddRemoveListener(&first);
    process.AddRemoveListener(&second);
    // Adding a listener twice must not make it hear of the removal twice.
    process.AddRemoveListener(&first);
    process.Reset();
    EXPECT_EQ(first.removed, std::vector<CMonoSoundProcess*>{&process});
    EXPECT_EQ(second.removed, std::vector<CMonoSoundProcess*>{&process});
    EXPECT_TRUE(process.GetRemoveListeners().empty());
    process.Reset();
    EXPECT_EQ(first.removed.size(), 1u);
}

TEST(CMonoSoundProcess, DestructorResets) {
    // Listener and unit are declared outside the block so that they are still alive when the
    // process is destroyed.
    RecordingListener listener;
    CompiledCodeUnit unit;
    {
        CMonoSoundProcess process(nullptr, 12608);
        process.AddRemoveListener(&listener);
        unit.AddSoundProcess(&process);
    }
    EXPECT_EQ(listener.removed.size(), 1u);
    EXPECT_EQ(unit.GetSoundProcessCount(), 0);
}

TEST(CMonoSoundProcess, ResetWhileTheEngineIsBeingDestroyedCallsNoListener) {
    RecordingListener listener;
    CompiledCodeUnit unit;
    {
        auto synth = std::make_unique<CSynth>();
        auto owner = std::make_unique<ProcessOwner>(synth.get(), synth->GetRootModule());
        owner->process = std::make_unique<CMonoSoundProcess>(synth.get(), 12608);
        owner->process->AddRemoveListener(&listener);
        unit.AddSoundProcess(owner->process.get());
        // After the move the local owner is empty, so the end of the block destroys the synth, and
        // the process goes in the course of that.
        synth->GetRootModule()->GetContents().AddComponent(std::move(owner));
    }
    EXPECT_TRUE(listener.removed.empty());
    // The code unit set is emptied all the same.
    EXPECT_EQ(unit.GetSoundProcessCount(), 0);
}
