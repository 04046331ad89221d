/*
 * Drives the Emacsys component over a scripted HID back end and checks what its outputs, the
 * writes to the unit and the shared device list show after connects, ticks, lost reads and stops.
 * A test connects through a trigger, calls Tick() to get an I/O request out and feeds the answer
 * with AnswerIo() before it ticks again. The back end reaches the component through a global
 * pointer that each EmacsysRig sets just before its component is built. EmacsysDeviceList is
 * shared by the rigs alive at one time, so its size and numbering depend on which units have
 * connected, stopped or been destroyed.
 */
#include "components/io/devices/CInstEmacsys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/io/devices/EmacsysDeviceList.h"
#include "support/FakeEmacsysUnit.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

constexpr WORD kConnectIn = 0;
constexpr WORD kConnectedOut = 0;
constexpr WORD kDeviceNumberOut = 25;

// Hands the back end to a component whose constructor has no parameter for it. It must point to a
// live back end when a FakeBackedEmacsys is constructed, because the constructor dereferences it
// at once.
FakeHidBackend* g_backend = nullptr;

// Keeps the five-argument constructor of a wired component and takes the sixth, the back end, from
// g_backend. The using-declaration makes Device() callable from the tests.
class FakeBackedEmacsys : public CInstEmacsys {
public:
    FakeBackedEmacsys(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstEmacsys(typeId, synth, parent, x, y, *g_backend) {}
    using CInstEmacsys::Device;
};

// One unit on its own scripted back end, wired into its own engine; the test ticks by hand.
struct EmacsysRig {
    // The body runs after the members are built, so the component exists before the unit is added.
    // The unit only has to be there by the time of Connect().
    explicit EmacsysRig(bool present = true) {
        if (present) backend.AddDevice(MakeEmacsysUnit());
    }
    FakeBackedEmacsys& Unit() { return *rig.component; }
    void Connect() { rig.Trigger(kConnectIn); }
    // The I/O commands written so far, as their two mask bytes.
    std::vector<std::uint16_t> MasksSent() const {
        // The low byte comes first: bytes 0x00 and 0x80 give 0x8000, which is digital output 16.
        // Reports of four bytes or fewer are skipped before index 4 is read.
        std::vector<std::uint16_t> masks;
        for (const auto& report : backend.Writes())
            if (report.size() > 4 && report[1] == 'B' && report[2] == 'B')
                masks.push_back(static_cast<std::uint16_t>(report[3] | (report[4] << 8)));
        return masks;
    }
    // Delivers an I/O answer and waits until the reader has taken it.
    void AnswerIo(std::uint16_t inputs, std::uint16_t firstAnalog) {
        // The answer carries its values high byte first, the reverse of the masks sent. An analog
        // value of 1000 is 0x03E8, so byte 8 gets 0x03 and byte 9 gets 0xE8.
        backend.ScriptRead(UnitReply("RBB", {{4, static_cast<std::uint8_t>(inputs >> 8)},
                                             {5, static_cast<std::uint8_t>(inputs & 0xFF)},
                                             {8, static_cast<std::uint8_t>(firstAnalog >> 8)},
                                             {9, static_cast<std::uint8_t>(firstAnalog & 0xFF)}}));
        // The answer is taken in asynchronously, so a tick without this wait could still find the
        // request pending. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WaitUntil([&] { return !Unit().Device().IsIoPending(); }));
    }

    FakeHidBackend backend;
    // Members are initialised in declaration order, so this must stay between the back end and the
    // rig: the pointer is set before the component's constructor reads it. On destruction the
    // component goes before its back end.
    bool installed = (g_backend = &backend, true);
    WiredComponent<FakeBackedEmacsys> rig{CInstEmacsys::kTypeId};
};

}  // namespace

TEST(EmacsysComponent, WithoutAUnitConnectDoesNothing) {
    // No unit is added to the back end, so the connect finds nothing to open and neither output
    // may fire.
    EmacsysRig rig(false);
    rig.Connect();
    rig.Unit().Tick();
    EXPECT_FALSE(rig.Unit().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, kDeviceNumberOut), 0);
    EXPECT_EQ(rig.rig.SendsOn(kConnectedOut), 0);
    EXPECT_EQ(rig.rig.SendsOn(kDeviceNumberOut), 0);
    EXPECT_EQ(EmacsysDeviceList::Size(), 0u);
}

TEST(EmacsysComponent, AnInputTrueBeforeTheConnectIsInTheFirstMaskSent) {
    EmacsysRig rig;
    rig.rig.bools[3] = true;  // digital output 3: bit 2
    rig.Connect();
    ASSERT_TRUE(rig.Unit().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(rig.rig.SendsOn(kConnectedOut), 1);
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, kDeviceNumberOut), 1) << "units number from 1";
    EXPECT_EQ(EmacsysDeviceList::At(1), &rig.Unit().Device());
    EXPECT_TRUE(rig.MasksSent().empty()) << "the mask reaches the unit with the tick";
    rig.Unit().Tick();
    EXPECT_EQ(rig.MasksSent(), (std::vector<std::uint16_t>{0x0004}));

    // A changed input goes out with the next I/O request.
    rig.rig.bools[16] = true;
    // The mask goes from 0x0004 to 0x8004 with input 16, then to 0x8000 when input 3 is cleared.
    // The outstanding request is answered before the tick that sends the new mask.
    rig.rig.Trigger(16);
    rig.rig.bools[3] = false;
    rig.rig.Trigger(3);
    rig.AnswerIo(0, 0);
    rig.Unit().Tick();
    EXPECT_EQ(rig.MasksSent().back(), 0x8000);
}

TEST(EmacsysComponent, WhileOpenTheNumberFiresEveryTickAndTheInputsOnlyOnChanges) {
    EmacsysRig rig;
    rig.Connect();
    rig.Unit().Tick();
    EXPECT_EQ(rig.rig.SendsOn(kDeviceNumberOut), 1);
    rig.AnswerIo(0x0101, 1000);  // digital inputs 1 and 9, analog input 1
    rig.Unit().Tick();
    rig.AnswerIo(0x0101, 1000);
    rig.Unit().Tick();
    rig.AnswerIo(0x0101, 1000);
    rig.Unit().Tick();
    // Four ticks, four fires, although the last two answers bring nothing new.
    EXPECT_EQ(rig.rig.SendsOn(kDeviceNumberOut), 4);
    // Indexed by output number, so the entry for output 0 is only a filler and the loop starts at
    // 1. Outputs 1, 9 and 17 fire once for three equal answers: 0x0101 has bits 0 and 8 set, and
    // 17 is the first analog input.
    const std::vector<int> expected = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    for (WORD output = 1; output <= 24; ++output)
        EXPECT_EQ(rig.rig.SendsOn(output), expected[output]) << "output " << output;
    EXPECT_TRUE(rig.Unit().R2L_GetBoolean(0, 1));
    EXPECT_TRUE(rig.Unit().R2L_GetBoolean(0, 9));
    EXPECT_FALSE(rig.Unit().R2L_GetBoolean(0, 2));
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, 17), 1000);
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, 18), 0);
    EXPECT_EQ(rig.rig.SendsOn(kConnectedOut), 1);
}

TEST(EmacsysComponent, ALostUnitTurnsOutputZeroFalseAndStaysListedUntilStop) {
    EmacsysRig rig;
    rig.Connect();
    rig.backend.ScriptReadFailure();
    // The failure is noticed asynchronously. Ticking before it is known would not test the
    // closing.
    ASSERT_TRUE(WaitUntil([&] { return rig.Unit().Device().HasReadFailed(); }));
    rig.Unit().Tick();  // the I/O request closes a unit whose read failed
    rig.Unit().Tick();
    EXPECT_FALSE(rig.Unit().R2L_GetBoolean(0, kConnectedOut));
    // One send is the true from the connect, the other the false from the loss.
    EXPECT_EQ(rig.rig.SendsOn(kConnectedOut), 2);
    // Counted after the unit has closed, so that only the next tick can add to it.
    const int numbers = rig.rig.SendsOn(kDeviceNumberOut);
    rig.Unit().Tick();
    EXPECT_EQ(rig.rig.SendsOn(kDeviceNumberOut), numbers) << "a closed unit's number does not fire";
    EXPECT_EQ(EmacsysDeviceList::Size(), 1u);

    // Opening again keeps one place in the list.
    rig.Connect();
    EXPECT_TRUE(rig.Unit().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(EmacsysDeviceList::Size(), 1u);
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, kDeviceNumberOut), 1);
    rig.Unit().Stop();
    EXPECT_EQ(EmacsysDeviceList::Size(), 0u);
}

TEST(EmacsysComponent, StopClearsTheMaskClosesAndLeavesTheList) {
    EmacsysRig rig;
    rig.rig.bools[1] = true;
    rig.Connect();
    // Input 1 is bit 0. The check makes sure that the stop really has a mask to clear.
    ASSERT_EQ(rig.Unit().GetOutputMask(), 1);
    const int connectedFires = rig.rig.SendsOn(kConnectedOut);
    rig.Unit().Stop();
    EXPECT_EQ(rig.Unit().GetOutputMask(), 0);
    EXPECT_FALSE(rig.Unit().Device().IsOpen());
    EXPECT_FALSE(rig.Unit().R2L_GetBoolean(0, kConnectedOut));
    EXPECT_EQ(rig.Unit().R2L_GetInt(0, kDeviceNumberOut), 0);
    EXPECT_EQ(EmacsysDeviceList::Size(), 0u);
    EXPECT_EQ(rig.rig.SendsOn(kConnectedOut), connectedFires) << "no output fires on stop";
    EXPECT_EQ(rig.backend.OpenHandleCount(), 0);
}

TEST(EmacsysComponent, AUnitLeavingTheListRenumbersTheUnitsAfterIt) {
    // Held by pointer so that it can be destroyed in the middle of the test. Each rig redirects
    // g_backend just before building its component, so the three units sit on three separate back
    // ends.
    auto first = std::make_unique<EmacsysRig>();
    EmacsysRig second;
    EmacsysRig third;
    first->Connect();
    second.Connect();
    third.Connect();
    ASSERT_EQ(third.Unit().R2L_GetInt(0, kDeviceNumberOut), 3);
    second.Unit().Stop();
    third.Unit().Tick();
    // The third unit moves from 3 to 2 once the second has left, and to 1 once the first has gone
    // too. Its number is read after a tick in both cases.
    EXPECT_EQ(third.Unit().R2L_GetInt(0, kDeviceNumberOut), 2);
    EXPECT_EQ(EmacsysDeviceList::At(2), &third.Unit().Device());
    // A component torn down without a stop leaves the list too.
    first.reset();
    third.Unit().Tick();
    EXPECT_EQ(third.Unit().R2L_GetInt(0, kDeviceNumberOut), 1);
    EXPECT_EQ(EmacsysDeviceList::Size(), 1u);
    // Positions count from 1, so 0 is outside the list, and so is 2 when one unit is left. Both
    // give null.
    EXPECT_EQ(EmacsysDeviceList::At(0), nullptr);
    EXPECT_EQ(EmacsysDeviceList::At(2), nullptr);
}

TEST(EmacsysComponent, ALinkedBitInputTriggersOnLinkChange) {
    EmacsysRig rig;
    EXPECT_FALSE(rig.Unit().TriggersOnLinkChange(kConnectIn));
    // Inputs 1 to 16 carry the mask bits. The two ends of that range are tested together with the
    // neighbours just outside it, 0 and 17.
    EXPECT_TRUE(rig.Unit().TriggersOnLinkChange(1));
    EXPECT_TRUE(rig.Unit().TriggersOnLinkChange(16));
    EXPECT_FALSE(rig.Unit().TriggersOnLinkChange(17));
}
