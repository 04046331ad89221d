/*
 * Checks the loading of the LabJackUD driver library and the function table it fills. A test picks
 * a folder of fake libraries, calls LoadLabJackDlls and then looks at GetLabJackUdFunctions, which
 * gives null after a failed load. The fixture's sink captures message boxes, so a test can tell
 * whether a failed load warned the user. With the complete fake, calls made through the table are
 * compared with the log the fake library keeps.
 */
#include "platform/drivers/LabJackUdFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/ResourceTable.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeDriverLibrary.h"

using qm::test::FakeDriverLibrary;

namespace {

const std::string kAll = std::string(QM_TEST_DRIVER_LIBRARIES) + "/all";
const std::string kIncomplete = std::string(QM_TEST_DRIVER_LIBRARIES) + "/incomplete";
const std::string kNone = std::string(QM_TEST_DRIVER_LIBRARIES) + "/none";

class LabJackUdTable : public ::testing::Test {
protected:
    // The folder is chosen through a free function and not held in the fixture, so a test's choice
    // would otherwise carry over into the next test.
    void TearDown() override { SetDriverLibraryFolderForTests(""); }
    std::vector<CString> BoxTexts() const {
        std::vector<CString> texts;
        for (const auto& box : sink.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    CString Message() {
        CString text;
        qm::resources::LoadResourceString(19211, text);
        return text;
    }

    CapturingMessageSink sink;
};

}  // namespace

TEST_F(LabJackUdTable, ALibraryLackingOneFunctionIsNotLoadedAndWarnsOnce) {
    SetDriverLibraryFolderForTests(kIncomplete);
    EXPECT_FALSE(LoadLabJackDlls(true, true));
    // The second attempt must fail too, yet the single box expected below shows that it adds no
    // second warning.
    EXPECT_FALSE(LoadLabJackDlls(true, true));
    EXPECT_EQ(GetLabJackUdFunctions(), nullptr) << "no half-resolved table";
    EXPECT_EQ(BoxTexts(), std::vector<CString>{Message()});
}

TEST_F(LabJackUdTable, TheCompleteFakeLoadsAndLogsTheCallsMadeThroughTheTable) {
    SetDriverLibraryFolderForTests(kAll);
    FakeDriverLibrary fake(kAll + "/liblabjackud.so", "labjackud");
    ASSERT_TRUE(LoadLabJackDlls(true, true));
    EXPECT_TRUE(sink.MessageBoxes().empty());
    const LabJackUdFunctions* lj = GetLabJackUdFunctions();
    ASSERT_NE(lj, nullptr);

    auto setValue = fake.Control<void (*)(long, long, double)>("set_value");
    ASSERT_NE(setValue, nullptr);
    // Stores the value for the pair 15, 2, which GetResult reads back further down.
    setValue(15, 2, 1.25);
    // A scripted result serves one call: the first GoOne gives 1002, the second 0.
    fake.Script("GoOne", 1002);
    long handle = 0;
    EXPECT_EQ(lj->OpenLabJack(3, 1, "1", 1, &handle), 0);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(lj->AddRequest(handle, 15, 2, 0, 31, 0), 0);
    EXPECT_EQ(lj->GoOne(handle), 1002) << "the scripted result";
    EXPECT_EQ(lj->GoOne(handle), 0) << "then success again";
    double value = 0;
    EXPECT_EQ(lj->GetResult(handle, 15, 2, &value), 0);
    EXPECT_DOUBLE_EQ(value, 1.25);
    long timers[2] = {1, 1};
    long counters[2] = {0, 1};
    long modes[2] = {10, 10};
    double timerValues[2] = {0, 0};
    EXPECT_EQ(lj->eTCConfig(handle, timers, counters, 4, 1, 2, modes, timerValues, 0, 0), 0);
    EXPECT_EQ(lj->eDAC(handle, 0, 5, 0, 0, 0), 0);
    EXPECT_EQ(lj->eDO(handle, 7, 1), 0);
    // The log holds input arguments only: the addresses of handle and value do not appear, and
    // neither does the set_value control call.
    EXPECT_EQ(fake.Calls(),
              "OpenLabJack(3,1,\"1\",1)\n"
              "AddRequest(1,15,2,0,31,0)\n"
              "GoOne(1)\n"
              "GoOne(1)\n"
              "GetResult(1,15,2)\n"
              "eTCConfig(1,[1 1],[0 1],4,1,2,[10 10],[0 0],0,0)\n"
              "eDAC(1,0,5,0,0,0)\n"
              "eDO(1,7,1)\n");
}

TEST_F(LabJackUdTable, AFailedOpenAfterALoadLeavesNoTable) {
    SetDriverLibraryFolderForTests(kAll);
    // Loading succeeds first, so the null table at the end shows that the failed load also dropped
    // the earlier table.
    ASSERT_TRUE(LoadLabJackDlls(false, false));
    SetDriverLibraryFolderForTests(kNone);
    EXPECT_FALSE(LoadLabJackDlls(false, false));
    EXPECT_EQ(GetLabJackUdFunctions(), nullptr);
    EXPECT_TRUE(sink.MessageBoxes().empty()) << "not asked to warn";
}
