// The Phidgets base against the library's own thread: handlers that keep firing while the component
// is closed, stopped and destroyed, and reports with indices no board has. Run under the thread
// sanitizer too (quillmere_threads_tests).
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "components/io/devices/phidgets/CInstPhidgetsAdvServo.h"
#include "components/io/devices/phidgets/CInstPhidgetsEncoder.h"
#include "components/io/devices/phidgets/CInstPhidgetsFreqCtr.h"
#include "components/io/devices/phidgets/CInstPhidgetsGPS.h"
#include "components/io/devices/phidgets/CInstPhidgetsIR.h"
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "components/io/devices/phidgets/CInstPhidgetsMotorControl.h"
#include "components/io/devices/phidgets/CInstPhidgetsRFID.h"
#include "components/io/devices/phidgets/CInstPhidgetsSpatial.h"
#include "components/io/devices/phidgets/CInstPhidgetsStepper.h"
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
        const std::size_t destroyed = rig.fake.Log(handle).size();
        rig.fake.postAttach(handle);
        rig.fake.postIndexInt(handle, "SensorChange", 0, 1);
        rig.fake.waitIdle();
        const std::size_t before = rig.sink->triggers.size();
        rig.Drain();
        EXPECT_EQ(rig.sink->triggers.size(), before) << "events queued for the destroyed component are dropped";
        const std::string log = rig.fake.Log(handle);
        EXPECT_NE(log.find("CPhidget_delete(h)\n"), std::string::npos);
        // The attach handler asks the library for the sensor triggers: once the component is gone
        // no handler may reach it.
        EXPECT_EQ(log.find("@library", destroyed), std::string::npos) << log.substr(destroyed);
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

// Each measuring family's data handlers firing while its component is destroyed: the spatial
// board's stream of batches, the encoder's and counter's reports (the counter's handler reads the
// library), the GPS positions (read further values and post a record).
template <class Component>
void DestroyWhileFiring(std::int16_t typeId, int deviceId, void (*fire)(FakePhidget21&, void*)) {
    for (int round = 0; round < 10; ++round) {
        PhidgetsRig<Component> rig(typeId);
        rig.Open();
        rig.Attach(deviceId);
        void* handle = rig.Handle();
        for (int i = 0; i < 20; ++i) fire(rig.fake, handle);
        for (int i = 0; i < round; ++i) rig.Drain();
        rig.synth.GetRootModule()->GetContents().RemoveComponent(rig.component).reset();
        const std::size_t destroyed = rig.fake.Log(handle).size();
        fire(rig.fake, handle);
        rig.fake.waitIdle();
        rig.Drain();
        const std::string log = rig.fake.Log(handle);
        EXPECT_NE(log.find("CPhidget_delete(h)\n"), std::string::npos);
        EXPECT_EQ(log.find("@library", destroyed), std::string::npos) << typeId << ": " << log.substr(destroyed);
    }
}

TEST(PhidgetsThreads, MeasuringComponentsDestroyedWhileTheLibraryFires) {
    DestroyWhileFiring<CInstPhidgetsSpatial>(CInstPhidgetsSpatial::kTypeId, 127, [](FakePhidget21& fake, void* handle) {
        const PhidgetSpatialSample sample{{0.1, 0.2, 0.9}, {1, 2, 3}, {0.3, 0.1, -0.4}, {}};
        fake.streamSpatial(handle, &sample, 5, 0);
    });
    DestroyWhileFiring<CInstPhidgetsEncoder>(CInstPhidgetsEncoder::kTypeId, 75, [](FakePhidget21& fake, void* handle) {
        fake.postIndexIntInt(handle, "PositionChange", 1, 20, 3);
        fake.postIndexInt(handle, "InputChange", 2, 1);
    });
    DestroyWhileFiring<CInstPhidgetsFreqCtr>(CInstPhidgetsFreqCtr::kTypeId, 53, [](FakePhidget21& fake, void* handle) {
        fake.postIndexIntInt(handle, "Count", 0, 20, 3);
    });
    DestroyWhileFiring<CInstPhidgetsGPS>(CInstPhidgetsGPS::kTypeId, 121, [](FakePhidget21& fake, void* handle) {
        fake.postThreeDoubles(handle, "PositionChange", 1, 2, 3);
        fake.postAttach(handle);
    });
}

// The same for the actuators (velocity reports run the stopped check on the main thread, the
// motor's encoder report reads the library on its thread) and the identification components
// (codes and tags whose bytes the handlers format on the library's thread).
TEST(PhidgetsThreads, ActuatorAndIdentificationComponentsDestroyedWhileTheLibraryFires) {
    DestroyWhileFiring<CInstPhidgetsAdvServo>(CInstPhidgetsAdvServo::kTypeId, 130, [](FakePhidget21& fake, void* handle) {
        fake.postIndexDouble(handle, "VelocityChange", 0, 3);
        fake.postIndexDouble(handle, "PositionChange", 0, 40);
    });
    DestroyWhileFiring<CInstPhidgetsStepper>(CInstPhidgetsStepper::kTypeId, 123, [](FakePhidget21& fake, void* handle) {
        fake.postIndexInt64(handle, "PositionChange", 0, 1LL << 40);
        fake.postIndexDouble(handle, "VelocityChange", 0, 3);
        fake.postIndexInt(handle, "InputChange", 1, 1);
    });
    DestroyWhileFiring<CInstPhidgetsMotorControl>(CInstPhidgetsMotorControl::kTypeId, 88, [](FakePhidget21& fake, void* handle) {
        fake.postIndexIntInt(handle, "EncoderPositionChange", 0, 8, 2);
        fake.postIndexDouble(handle, "BackEMFUpdate", 1, 1.5);
        fake.postIndexInt(handle, "SensorUpdate", 0, 300);
    });
    DestroyWhileFiring<CInstPhidgetsIR>(CInstPhidgetsIR::kTypeId, 77, [](FakePhidget21& fake, void* handle) {
        const unsigned char code[] = {0x00, 0xff, 0x10, 0xef};
        PhidgetIRCodeInfo info{};
        info.bitCount = 32;
        fake.postIrCode(handle, code, 4, 32, 1);
        fake.postIrLearn(handle, code, 4, &info);
    });
    DestroyWhileFiring<CInstPhidgetsRFID>(CInstPhidgetsRFID::kTypeId, 48, [](FakePhidget21& fake, void* handle) {
        const unsigned char tag[] = {0xab, 1, 2, 3, 4};
        fake.postTag(handle, "Tag2", tag);
        fake.postTag(handle, "TagLost2", tag);
    });
}
