/*
 * Tests how driver libraries are found and how a missing one is reported. A loader looks up
 * Windows library names, opens the matching Linux files from the chosen folder and returns whether
 * that worked. On failure its first argument allows a message box, and the second limits it to one
 * for that loader. The tests choose a folder before they load, and a new folder makes the loaders
 * search again.
 */
#include "platform/drivers/DriverLibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPaths.h"
#include "platform/ResourceTable.h"
#include "support/CapturingMessageSink.h"

namespace {

const std::string kAll = std::string(QM_TEST_DRIVER_LIBRARIES) + "/all";
// Holds a library that is present but lacks the function it is expected to have.
const std::string kUnfit = std::string(QM_TEST_DRIVER_LIBRARIES) + "/unfit";
const std::string kNone = std::string(QM_TEST_DRIVER_LIBRARIES) + "/none";

CString ResourceText(UINT id) {
    CString text;
    qm::resources::LoadResourceString(id, text);
    return text;
}

// Each test sees the loaders as a new process does, in a folder of the test's choosing.
class DriverLoaders : public ::testing::Test {
protected:
    void UseFolder(const std::string& folder) { SetDriverLibraryFolderForTests(folder); }
    void TearDown() override { SetDriverLibraryFolderForTests(""); }
    std::vector<CString> BoxTexts() const {
        std::vector<CString> texts;
        for (const auto& box : sink.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    CapturingMessageSink sink;
};

}  // namespace

TEST_F(DriverLoaders, EachMissingDriverWarnsOnceAndAQuietCallNever) {
    UseFolder(kNone);
    // A quiet call does not use up the warning: the first call below that may warn still shows its
    // box.
    EXPECT_FALSE(LoadFtd2xxDll(false, false));
    EXPECT_TRUE(sink.MessageBoxes().empty()) << "a quiet call shows nothing";
    // Two DMX components starting.
    EXPECT_FALSE(LoadFtd2xxDll(true, true));
    EXPECT_FALSE(LoadFtd2xxDll(true, true));
    ASSERT_EQ(BoxTexts(), (std::vector<CString>{ResourceText(19210)}));
    EXPECT_FALSE(BoxTexts()[0].IsEmpty());
    EXPECT_NE(BoxTexts()[0].Find("libftdi1.so.2"), -1);
    // The mask keeps only the button bits, so the box's icon plays no part in the check.
    EXPECT_EQ(sink.MessageBoxes()[0].type & MB_TYPEMASK, MB_OK);
    // Each loader keeps its own flag.
    EXPECT_FALSE(LoadOwlDlls(true, true));
    EXPECT_FALSE(LoadOwlDlls(true, true));
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{ResourceText(19210), ResourceText(19214)}));
    // Without warnOnce a warned loader shows its message again.
    EXPECT_FALSE(LoadFtd2xxDll(true, false));
    EXPECT_EQ(sink.MessageBoxes().size(), 3u);
}

TEST_F(DriverLoaders, EveryLoaderShowsItsOwnMessage) {
    UseFolder(kNone);
    const struct {
        bool (*load)(bool, bool);
        UINT messageId;
    } cases[] = {{LoadFtd2xxDll, 19210},   {LoadLabJackDlls, 19211}, {LoadOwlDlls, 19214},
                 {LoadPhidgetsDll, 19215}, {LoadXInputDll, 19218},   {LoadXimeaDll, 19219}};
    for (const auto& row : cases) {
        // Boxes from earlier rows stay in the sink, so each row is judged by a growth of exactly
        // one.
        const std::size_t before = sink.MessageBoxes().size();
        EXPECT_FALSE(row.load(true, true)) << row.messageId;
        ASSERT_EQ(sink.MessageBoxes().size(), before + 1) << row.messageId;
        EXPECT_EQ(sink.MessageBoxes().back().text, ResourceText(row.messageId));
        EXPECT_FALSE(ResourceText(row.messageId).IsEmpty()) << row.messageId;
    }
}

TEST_F(DriverLoaders, AllPresentLoadWithoutAMessageAndTheOwlBridgeNeverRunsHere) {
    UseFolder(kAll);
    EXPECT_TRUE(LoadFtd2xxDll(true, true));
    EXPECT_TRUE(LoadLabJackDlls(true, true)) << "the USB library counts as loaded with the UD library";
    EXPECT_TRUE(LoadPhidgetsDll(true, true));
    EXPECT_TRUE(LoadXInputDll(true, true));
    EXPECT_TRUE(LoadXimeaDll(true, true));
    EXPECT_TRUE(sink.MessageBoxes().empty());
    EXPECT_NE(OpenDriverLibrary("XINPUT9_1_0.dll"), nullptr) << "Windows names ignore case";
    // Several Windows names can stand for one Linux library, and equal handles show that both led
    // to the same one.
    EXPECT_EQ(OpenDriverLibrary("m3apiX64.dll"), OpenDriverLibrary("m3api.dll"));
    EXPECT_EQ(OpenDriverLibrary("LabJackWUSB.dll"), OpenDriverLibrary("labjackud.dll"));
    // Fails even in the folder where the other loaders succeed, and reports it with a box as for a
    // missing library.
    EXPECT_FALSE(LoadOwlDlls(true, true));
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
}

TEST_F(DriverLoaders, TheLabJackLoaderNeedsItsLibraryFirstOnThePath) {
    UseFolder(kAll);
    EXPECT_TRUE(LoadLabJackDlls(true, true));
    // An earlier success does not carry over to the new folder, and it has not used up the one
    // warning either.
    UseFolder(kNone);
    EXPECT_FALSE(LoadLabJackDlls(true, true));
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{ResourceText(19211)}));
}

TEST_F(DriverLoaders, ALibraryWithoutItsExpectedFunctionIsMissing) {
    UseFolder(kUnfit);
    // Opening already checks for the expected function, so the loader treats such a library like
    // an absent one, with the same text and only one box.
    EXPECT_EQ(OpenDriverLibrary("phidget21.dll"), nullptr);
    EXPECT_FALSE(LoadPhidgetsDll(true, true));
    EXPECT_FALSE(LoadPhidgetsDll(true, true));
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{ResourceText(19215)}));
}

TEST_F(DriverLoaders, AMissingMessageStringShowsAnEmptyBox) {
    UseFolder(kNone);
    constexpr const char* kLibraries[] = {"phidget21.dll"};
    constexpr UINT kNoSuchString = 1999999;
    // Ends the test if this id ever gets a text, since the empty box below would then prove
    // nothing.
    ASSERT_TRUE(ResourceText(kNoSuchString).IsEmpty());
    // A loader of the test's own gives access to its warned flag, which must be set even though
    // the text was empty.
    DriverLoader loader{kLibraries, kNoSuchString};
    EXPECT_FALSE(RunDriverLoader(loader, true, true));
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_TRUE(sink.MessageBoxes()[0].text.IsEmpty());
    EXPECT_TRUE(loader.warned);
}

TEST(DriverLibraryNamesTable, EveryWindowsNameIsListedOnceAndEveryOpenedOneNamesItsFunction) {
    // Taken by reference because addresses are compared: if a name were listed twice, the lookup
    // would return one entry and the check on the other would fail.
    for (const DriverLibraryName& name : DriverLibraryNames()) {
        EXPECT_EQ(FindDriverLibraryName(name.windowsName), &name) << name.windowsName;
        // Entries of other kinds may leave the Linux name and the function null, so only those to
        // be opened are checked.
        if (name.kind == DriverLibraryName::Kind::Opened) {
            EXPECT_NE(name.linuxName, nullptr) << name.windowsName;
            EXPECT_NE(name.expectedSymbol, nullptr) << name.windowsName;
        }
    }
    EXPECT_EQ(FindDriverLibraryName("nothing.dll"), nullptr);
    EXPECT_EQ(OpenDriverLibrary("nothing.dll"), nullptr);
}
