/*
 * Tests the tables of functions taken from driver libraries: a loader opens a library and resolves
 * its functions, and a getter then returns the table, or null if the load failed. The fixture
 * points the loaders at folders of fake libraries and collects the message boxes. Through
 * FakeDriverLibrary a test presets values, scripts results and reads the log of calls made through
 * the table. The order is to choose the folder, load, then fetch the table, and to fetch it again
 * after a change of folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/drivers/Ftdi1Functions.h"
#include "platform/drivers/LabJackUdFunctions.h"
#include "platform/drivers/M3apiFunctions.h"
#include "platform/drivers/Phidget21Functions.h"
#include "platform/drivers/Sdl2Functions.h"

#include "TestPaths.h"
#include "platform/ResourceTable.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeDriverLibrary.h"

using qm::test::FakeDriverLibrary;

namespace {

// The three folders hold complete fakes, fakes that each lack a function, and nothing the loaders
// can find.
const std::string kAll = std::string(QM_TEST_DRIVER_LIBRARIES) + "/all";
const std::string kIncomplete = std::string(QM_TEST_DRIVER_LIBRARIES) + "/incomplete";
const std::string kNone = std::string(QM_TEST_DRIVER_LIBRARIES) + "/none";

class DriverTables : public ::testing::Test {
protected:
    // The folder setting outlives the fixture, so it is put back here; gtest calls TearDown even
    // when an ASSERT has ended the test early.
    void TearDown() override { SetDriverLibraryFolderForTests(""); }
    // Comparing the whole list checks the wording, number and order of the boxes at once.
    std::vector<CString> BoxTexts() const {
        std::vector<CString> texts;
        for (const auto& box : sink.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    // Fetches the expected text by its id, so a reworded string needs no change in the tests.
    static CString Message(UINT id) {
        CString text;
        qm::resources::LoadResourceString(id, text);
        return text;
    }

    // Belongs to the fixture, which gtest builds anew for each test, so boxes from one test do not
    // count in the next.
    CapturingMessageSink sink;
};

}  // namespace

// Each library whose functions are a table, with one function left out of its fake.
TEST_F(DriverTables, ALibraryLackingOneFunctionIsNotLoadedAndWarnsOnce) {
    // The getters return different table types, so each is wrapped in a lambda that only answers
    // whether there is a table. The lambdas capture nothing and thus convert to plain function
    // pointers.
    const struct {
        bool (*load)(bool, bool);
        bool (*tableTaken)();
        UINT message;
    } cases[] = {
        {LoadLabJackDlls, [] { return GetLabJackUdFunctions() != nullptr; }, 19211},
        {LoadPhidgetsDll, [] { return GetPhidget21Functions() != nullptr; }, 19215},
        {LoadXimeaDll, [] { return GetM3apiFunctions() != nullptr; }, 19219},
        {LoadFtd2xxDll, [] { return GetFtdi1Functions() != nullptr; }, 19210},
        // "all" holds the installed SDL; "incomplete" one with the loader's expected function only.
        {LoadXInputDll, [] { return GetSdl2Functions() != nullptr; }, 19218},
    };
    // Each library passes through three folders. The complete fake loads and gives a table, the
    // incomplete one fails twice with a single box, and the empty folder fails quietly. The first
    // table must be gone by the second step, or callers would go on using a library whose load has
    // failed.
    for (const auto& library : cases) {
        SetDriverLibraryFolderForTests(kAll);
        ASSERT_TRUE(library.load(false, false)) << library.message;
        ASSERT_TRUE(library.tableTaken());
        SetDriverLibraryFolderForTests(kIncomplete);
        // The rows share one sink; without this, boxes from earlier rows would spoil the
        // comparison with a single text.
        sink.Clear();
        EXPECT_FALSE(library.load(true, true)) << library.message;
        EXPECT_FALSE(library.load(true, true));
        EXPECT_FALSE(library.tableTaken()) << "no half-resolved table, nor the earlier one: " << library.message;
        EXPECT_EQ(BoxTexts(), std::vector<CString>{Message(library.message)});
        SetDriverLibraryFolderForTests(kNone);
        EXPECT_FALSE(library.load(false, false));
        EXPECT_FALSE(library.tableTaken()) << "missing: " << library.message;
    }
}

TEST_F(DriverTables, TheCompleteLabJackFakeLoadsAndLogsTheCallsMadeThroughTheTable) {
    SetDriverLibraryFolderForTests(kAll);
    // The path names the library the loader picks from this folder, so what is preset here reaches
    // the functions behind the table.
    FakeDriverLibrary fake(kAll + "/liblabjackud.so", "labjackud");
    ASSERT_TRUE(LoadLabJackDlls(true, true));
    EXPECT_TRUE(sink.MessageBoxes().empty());
    const LabJackUdFunctions* lj = GetLabJackUdFunctions();
    ASSERT_NE(lj, nullptr);

    // Control functions steer the fake and are not part of the driver's interface; calls to them
    // do not appear in the log.
    auto setValue = fake.Control<void (*)(long, long, double)>("set_value");
    ASSERT_NE(setValue, nullptr);
    setValue(15, 2, 1.25);
    // Holds for one call only: the first GoOne returns 1002, the second 0.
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
    // The log keeps the order of the calls and their inputs. Output pointers such as &handle and
    // &value are left out, and arrays are written by element, so the timers {1, 1} read [1 1].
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

namespace {

// Runs on the thread that fires the event, hence the atomic counter. The user pointer must stay
// valid for as long as the handler can be called.
int CountAttach(PhidgetHandle, void* user) {
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
    return 0;
}

}  // namespace

// The library's threads call the handlers registered through the table with their user pointer.
TEST_F(DriverTables, ThePhidgetsFakeCallsTheRegisteredHandlerFromItsThread) {
    SetDriverLibraryFolderForTests(kAll);
    FakeDriverLibrary fake(kAll + "/libphidget21.so.0", "phidget21");
    ASSERT_TRUE(LoadPhidgetsDll(true, true));
    const Phidget21Functions* phidgets = GetPhidget21Functions();
    ASSERT_NE(phidgets, nullptr);
    auto create = fake.Control<void* (*)()>("create");
    auto setDeviceId = fake.Control<void (*)(void*, int)>("set_device_id");
    auto fireAttach = fake.Control<int (*)(void*)>("fire_attach");
    ASSERT_TRUE(create && setDeviceId && fireAttach);
    PhidgetHandle handle = create();
    setDeviceId(handle, 0x45);

    std::atomic<int> attaches{0};
    phidgets->CPhidget_set_OnAttach_Handler(handle, &CountAttach, &attaches);
    fake.Script("CPhidget_open", 13);
    EXPECT_EQ(phidgets->CPhidget_open(handle, -1), 13);
    int answer = 0;
    // Firing from a second thread imitates the library's own. The answer can be a plain int
    // because join orders its writing before the reading below.
    std::thread library([&] { answer = fireAttach(handle); });
    library.join();
    EXPECT_EQ(attaches.load(), 1);
    EXPECT_EQ(answer, 0);
    int id = 0;
    phidgets->CPhidget_getDeviceID(handle, &id);
    EXPECT_EQ(id, 0x45);
    phidgets->CPhidget_openRemoteIP(handle, 12345, "10.0.0.2", 5001, "");
    phidgets->CPhidget_close(handle);

    auto name = fake.Control<const char* (*)(void*)>("name");
    ASSERT_NE(name, nullptr);
    // The handle is a pointer with no fixed value, so the expected log is built with the name the
    // fake gives it.
    const std::string h = name(handle);
    EXPECT_EQ(fake.Calls(), "CPhidget_set_OnAttach_Handler(" + h + ",ptr,ptr)\n"
                            "CPhidget_open(" + h + ",-1)\n"
                            "CPhidget_getDeviceID(" + h + ")\n"
                            "CPhidget_openRemoteIP(" + h + ",12345,\"10.0.0.2\",5001,\"\")\n"
                            "CPhidget_close(" + h + ")\n");
}

TEST_F(DriverTables, TheCameraFakeFillsTheDescriptorAndLogsTheParameters) {
    SetDriverLibraryFolderForTests(kAll);
    FakeDriverLibrary fake(kAll + "/libm3api.so.2", "m3api");
    ASSERT_TRUE(LoadXimeaDll(true, true));
    const M3apiFunctions* camera = GetM3apiFunctions();
    ASSERT_NE(camera, nullptr);
    auto setImage = fake.Control<void (*)(std::uint32_t, std::uint32_t, std::int32_t, std::uint8_t)>("set_image");
    ASSERT_NE(setImage, nullptr);
    // Prepares a 4 by 2 image in format 5 filled with 0x7F. The grab below reports 32 bytes, 4 for
    // each of the 8 pixels, so index 31 is the last byte.
    setImage(4, 2, 5, 0x7F);

    XimeaHandle handle = nullptr;
    ASSERT_EQ(camera->xiOpenDevice(0, &handle), 0);
    ASSERT_NE(handle, nullptr);
    std::int32_t width = 640;
    float gain = 1.5f;
    // Values are passed by address, so the type argument decides how the four bytes are read: 640
    // as an integer here, 1.5 as a float in the next call.
    camera->xiSetParam(handle, "width", &width, 4, kXimeaParamInt);
    camera->xiSetParam(handle, "gain", &gain, 4, kXimeaParamFloat);
    XimeaImage image;
    ASSERT_EQ(camera->xiGetImage(handle, 1000, &image), 0);
    ASSERT_NE(image.buffer, nullptr);
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.format, 5);
    EXPECT_EQ(image.bufferSize, 32u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(image.buffer)[31], 0x7F);
    fake.Script("xiGetImage", 10);
    // A separate image, so the null buffer checked below cannot be confused with the one filled by
    // the first grab.
    XimeaImage timedOut;
    EXPECT_EQ(camera->xiGetImage(handle, 1000, &timedOut), 10);
    EXPECT_EQ(timedOut.buffer, nullptr) << "a failed grab leaves the buffer null";
    camera->xiCloseDevice(handle);
    EXPECT_EQ(fake.Calls(),
              "xiOpenDevice(0)\n"
              "xiSetParam(ptr,\"width\",640,4,0)\n"
              "xiSetParam(ptr,\"gain\",1.5,4,1)\n"
              "xiGetImage(ptr,1000,64)\n"
              "xiGetImage(ptr,1000,64)\n"
              "xiCloseDevice(ptr)\n");
}
