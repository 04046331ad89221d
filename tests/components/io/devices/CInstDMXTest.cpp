/*
 * Drives the DMX component through its trigger inputs against fake FTDI adapters and checks the
 * status text, the pushes and the frame bytes. A fixture helper stores an input value and fires
 * the trigger; the test then reads the status or waits for a frame. Frames go out while the port
 * runs, not in step with the test, so checks after a send use NextFrame. The last test does
 * without the fixture because it needs the driver library to be absent.
 */
#include "components/io/devices/CInstDMX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPaths.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/DriverDllMask.h"
#include "platform/ResourceTable.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeFtdiAdapters.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

enum Input { kIndexIn = 0, kOpenIn = 1, kCloseIn = 2, kValuesIn = 3, kSendIn = 4 };
enum Output { kStatusOut = 0 };

// The component as the factory makes it, without the adapter's settle time.
class QuickDmx : public CInstDMX {
public:
    QuickDmx(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstDMX(typeId, synth, parent, x, y, std::chrono::milliseconds(0)) {}
};

// Slots count from 1, so slot 1 is index 0 and slot 512 is index 511. A number outside 1 to 512
// would index beyond the vector.
std::vector<std::uint8_t> Slots(std::initializer_list<std::pair<int, std::uint8_t>> set) {
    std::vector<std::uint8_t> slots(512, 0);
    for (const auto& [slot, value] : set) slots[static_cast<std::size_t>(slot - 1)] = value;
    return slots;
}

class DmxComponent : public ::testing::Test {
protected:
    std::string Status() { return std::string(rig.component->R2L_GetString(0, kStatusOut).View()); }
    void Open(int index) {
        rig.ints[kIndexIn] = index;
        rig.Trigger(kOpenIn);
    }
    void Send(const std::string& text) {
        rig.strings[kValuesIn] = CString(text.c_str());
        rig.Trigger(kSendIn);
    }
    // The channel bytes of the first frame that starts after now.
    std::vector<std::uint8_t> NextFrame() {
        // The frame at index frames may have begun before this call with older values, so the one
        // after it is returned: with 3 recorded, that is index 4. A missing frame gives an empty
        // vector, which cannot equal the expected 512 bytes.
        const std::size_t frames = adapters.Frames().size();
        EXPECT_TRUE(adapters.WaitForWrites(adapters.WriteCount() + 4));
        const std::vector<FakeFtdiAdapters::Write> all = adapters.Frames();
        return all.size() > frames + 1 ? all[frames + 1].bytes : std::vector<std::uint8_t>{};
    }

    // Declared before the rig, because members are destroyed in reverse order and the component
    // still needs the adapters when it closes its port.
    FakeFtdiAdapters adapters;
    WiredComponent<QuickDmx> rig{CInstDMX::kTypeId};
};

}  // namespace

TEST_F(DmxComponent, StartsNotConnectedAndTheInitialUpdateFiresTheStatus) {
    EXPECT_EQ(Status(), "Not Connected");
    rig.component->OnLoaded();
    EXPECT_EQ(rig.SendsOn(kStatusOut), 1);
    EXPECT_EQ(GetComponentDriverDllMask(CInstDMX::kTypeId), kDriverDllFtd2xx);
}

TEST_F(DmxComponent, OpenShowsConnectedAndCloseNotConnectedEachFiringWithTheTriggersId) {
    Open(0);
    EXPECT_EQ(Status(), "Connected");
    ASSERT_EQ(rig.SendsOn(kStatusOut), 1);
    EXPECT_TRUE(rig.component->Port().IsRunning());
    rig.Trigger(kCloseIn);
    EXPECT_EQ(Status(), "Not Connected");
    EXPECT_EQ(rig.SendsOn(kStatusOut), 2);
    EXPECT_FALSE(rig.component->Port().IsRunning());
    EXPECT_EQ(adapters.OpenContexts(), 0);
    // The pushes carry the ids of the triggers that caused them.
    ASSERT_EQ(rig.sink->triggers.size(), 2u);
    EXPECT_NE(rig.sink->triggers[0].id, rig.sink->triggers[1].id);
}

TEST_F(DmxComponent, AnIndexWithoutAnAdapterIsNotFound) {
    Open(3);
    EXPECT_EQ(Status(), "Not found or In Use");
    EXPECT_EQ(rig.SendsOn(kStatusOut), 1);
    // Adapter 0 exists, so this open gets further than the one above and fails in the reset; its
    // context must be released all the same.
    adapters.Library().Script("ftdi_usb_reset", -1);
    Open(0);
    EXPECT_EQ(Status(), "Not found or In Use") << "a set-up step that failed";
    EXPECT_EQ(adapters.OpenContexts(), 0);
}

TEST_F(DmxComponent, ANewOpenClosesTheRunningPortFirst) {
    adapters.SetAdapters(2);
    Open(0);
    // Drops the calls of the first open, so the positions compared below belong to the second one.
    adapters.ForgetCalls();
    Open(1);
    EXPECT_EQ(Status(), "Connected");
    const std::string calls = adapters.Calls();
    const std::size_t close = calls.find("ftdi_usb_close(");
    const std::size_t open = calls.find("ftdi_usb_open_dev(ptr,adapter1)");
    ASSERT_NE(close, std::string::npos) << calls;
    ASSERT_NE(open, std::string::npos) << calls;
    EXPECT_LT(close, open);
}

TEST_F(DmxComponent, TheTextGivesTheSlotsInOrderAndTheRestZero) {
    // Two hex digits make one slot, in either case. In the last row 1022 zeros fill slots 1 to
    // 511, "01" is slot 512, and "FFFF" would be slots 513 and 514.
    const struct {
        std::string text;
        std::vector<std::uint8_t> slots;
    } cases[] = {
        {"FF00", Slots({{1, 255}})},
        {"", Slots({})},
        {"0a1", Slots({{1, 0x0A}})},  // a last odd character is left out
        {"00ff7F", Slots({{2, 255}, {3, 0x7F}})},
        {std::string(1022, '0') + "01" + "FFFF", Slots({{512, 1}})},  // past slot 512 nothing is read
    };
    // The port stays open for all rows, so a row also shows that values from the row before are
    // cleared: the empty text must undo the 255 in slot 1.
    Open(0);
    for (const auto& row : cases) {
        Send(row.text);
        EXPECT_EQ(NextFrame(), row.slots) << row.text.substr(0, 16);
    }
    EXPECT_EQ(rig.SendsOn(kStatusOut), 1) << "a send fires nothing";
}

TEST_F(DmxComponent, ALongTextUsesItsFirst512Pairs) {
    Open(0);
    std::string text;
    // Pairs 513 to 1000 are EE, so reading too far or wrapping round to slot 1 would show up as
    // 0xEE.
    for (int i = 0; i < 1000; ++i) text += i < 512 ? "11" : "EE";
    ASSERT_EQ(text.size(), 2000u);
    Send(text);
    EXPECT_EQ(NextFrame(), std::vector<std::uint8_t>(512, 0x11));
}

TEST_F(DmxComponent, TwoSendsInARowTheFramesCarryTheSecondAndValuesSentWhileClosedGoOutAtTheOpen) {
    Send("01");
    Send("02");
    Open(0);
    ASSERT_TRUE(adapters.WaitForWrites(2));
    ASSERT_FALSE(adapters.Frames().empty());
    EXPECT_EQ(adapters.Frames()[0].bytes, Slots({{1, 2}}));
    // A frame between these two sends may carry 3; NextFrame starts counting after both and skips
    // it.
    Send("03");
    Send("04");
    EXPECT_EQ(NextFrame(), Slots({{1, 4}}));
}

TEST_F(DmxComponent, StopClosesThePort) {
    Open(0);
    ASSERT_TRUE(rig.component->Port().IsRunning());
    rig.component->Stop();
    EXPECT_FALSE(rig.component->Port().IsRunning());
    EXPECT_EQ(adapters.OpenContexts(), 0);
    EXPECT_EQ(Status(), "Not Connected");
}

TEST_F(DmxComponent, DeletingTheComponentClosesThePort) {
    Open(0);
    ASSERT_TRUE(rig.component->Port().IsRunning());
    rig.component->DetachLinks();
    std::unique_ptr<CInst> taken = rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component);
    // The component now belongs to taken, so the rig's pointer is cleared before the delete and
    // cannot dangle.
    rig.component = nullptr;
    taken.reset();
    EXPECT_EQ(adapters.OpenContexts(), 0);
}

TEST(DmxComponentWithoutLibrary, EveryTriggerIsIgnoredAndTheMessageShowsOnce) {
    SetDriverLibraryFolderForTests(std::string(QM_TEST_DRIVER_LIBRARIES) + "/none");
    CapturingMessageSink sink;
    {
        // The inner block destroys the component before the message boxes are counted, so one
        // shown during its destruction would count too.
        WiredComponent<QuickDmx> rig{CInstDMX::kTypeId};
        for (const WORD input : {kOpenIn, kSendIn, kCloseIn, kOpenIn}) rig.Trigger(input);
        EXPECT_EQ(rig.SendsOn(kStatusOut), 0);
        EXPECT_EQ(std::string(rig.component->R2L_GetString(0, kStatusOut).View()), "Not Connected");
    }
    CString message;
    qm::resources::LoadResourceString(19210, message);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, message);
    SetDriverLibraryFolderForTests("");
}
