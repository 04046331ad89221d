// The ASIO and DirectSound selectors list the drivers and devices when they are made in an engine,
// and none when made without one (the toolbox's prototypes), so a prototype starts no sound library.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "stream/CInstOptionSelector.h"
#include "support/AudioDeviceRig.h"
#include "support/FakeDirectSoundDevices.h"
#include "support/ScopedRunMode.h"

namespace {

struct SelectorCase {
    std::int16_t typeId;
    const char* device;  // the fake driver's or device's name among its options
};

const SelectorCase kSelectors[] = {
    {158, "Fake Driver"},   // ASIO input
    {160, "Fake Driver"},   // ASIO output
    {500, "Fake Duplex"},   // DirectSound input
    {552, "Fake Duplex"},   // DirectSound input, second type
    {169, "Fake Duplex"},   // DirectSound output
    {487, "Fake Duplex"},   // DirectSound output, second type
};

bool Lists(const CInst* component, const char* name) {
    const auto* selector = dynamic_cast<const CInstOptionSelector*>(component);
    if (!selector) return false;
    const std::vector<CString>& options = selector->GetOptions();
    return std::find(options.begin(), options.end(), CString(name)) != options.end();
}

TEST(AudioDeviceSelectors, ListDevicesInAnEngineAndNoneWithoutOne) {
    const qm::test::ScopedRunMode editor{0};
    qm::test::AudioDeviceRig rig;
    rig.drivers.Add("Fake Driver");
    qm::test::ScopedFakeDirectSoundDevices devices;
    devices.Add("Fake Duplex", 2, 2);
    for (const SelectorCase& each : kSelectors) {
        SCOPED_TRACE(each.typeId);
        CInst* inEngine = rig.Root()->GetContents().AddComponent(CreateComponent(each.typeId, rig.synth.get(), rig.Root(), 10, 10));
        ASSERT_NE(inEngine, nullptr);
        EXPECT_TRUE(Lists(inEngine, each.device));
        const std::unique_ptr<CInst> prototype = CreateComponent(each.typeId, nullptr, nullptr, 0, 0);
        ASSERT_NE(prototype, nullptr);
        const auto* selector = dynamic_cast<const CInstOptionSelector*>(prototype.get());
        ASSERT_NE(selector, nullptr);
        EXPECT_TRUE(selector->GetOptions().empty());
    }
}

}  // namespace
