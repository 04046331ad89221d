// The Phidgets base against the library's own thread: handlers that keep firing while the component
// is closed, stopped and destroyed, and reports with indices no board has. Run under the thread
// sanitizer too (quillmere_threads_tests).
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

constexpr std::int16_t k8_8_8 = 645;
using KitRig = PhidgetsRig<CInstPhidgets8_8_8>;

void Destroy(KitRig& rig) { rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset(); }

}  // namespace

TEST(PhidgetsThreads, AComponentDestroyedWhileTheLibraryFiresIsNeverReachedAgain) {
    for (int round = 0; round < 20; ++round) {
        KitRig rig(k8_8_8, {2});
        rig.Open();
        rig.Attach(69);
        void* handle = rig.Handle();
        // Sensor and input reports and attaches from the library's thread while the main thread
        // drains, then destroys the component in the middle of it.
        rig.fake.streamIndexInt(handle, "SensorChange", 8, 50, 20000);
        for (int i = 0; i < 10; ++i) {
            rig.fake.postAttach(handle);
            rig.fake.postIndexInt(handle, "InputChange", i % 8, 1);
        }
        for (int i = 0; i < round; ++i) rig.Drain();
        Destroy(rig);
        rig.fake.postAttach(handle);
        rig.fake.postIndexInt(handle, "SensorChange", 0, 1);
        rig.fake.waitIdle();
        const std::size_t before = rig.sink->triggers.size();
        rig.Drain();
        EXPECT_EQ(rig.sink->triggers.size(), before) << "events queued for the destroyed component are dropped";
        const std::string log = rig.fake.Log(handle);
        const std::size_t deleted = log.find("CPhidget_delete(h)\n");
        ASSERT_NE(deleted, std::string::npos);
        const std::size_t closed = log.rfind("CPhidget_close(h)\n", deleted);
        ASSERT_NE(closed, std::string::npos);
        EXPECT_EQ(log.find("@library", closed), std::string::npos)
            << "no handler reached the component once its destruction had begun";
    }
}

TEST(PhidgetsThreads, HandlersAfterCloseAndStopAndOutOfRangeIndicesChangeNothingUnsafe) {
    KitRig rig(k8_8_8);
    rig.Open();
    rig.Attach(125);
    void* handle = rig.Handle();
    for (int index : {INT_MIN, -1, 8, 9, 1000, INT_MAX}) {
        rig.fake.fireIndexInt(handle, "SensorChange", index, 7);
        rig.fake.fireIndexInt(handle, "InputChange", index, 1);
    }
    rig.sink->triggers.clear();
    rig.Drain();
    EXPECT_TRUE(rig.sink->triggers.empty());

    rig.component->Stop();
    rig.fake.fireIndexInt(handle, "SensorChange", 3, 77);
    rig.fake.fireDetach(handle);
    rig.Drain();
    // The library's word after a close is still taken as it comes: the value is stored and sent.
    EXPECT_EQ(rig.component->R2L_GetInt(0, 4), 77);
    EXPECT_FALSE(rig.Attached());
}
