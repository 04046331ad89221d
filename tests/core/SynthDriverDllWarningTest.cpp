/*
 * Checks the walk through a module tree that asks about each driver DLL the components need,
 * unless a bit in m_hideDllWarning has switched that question off. The fixture fills the tree with
 * components whose type ids are mapped to driver masks, and Walk answers the dialogs from a
 * prepared set while noting the order in which they were asked. Ticked answers are added to the
 * preference and saved. The run mode and the preference are process-wide, so the fixture puts both
 * back. A test has to set the preference and the ticked ids before it calls Walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/DriverDllMask.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "support/RecordingComponent.h"
#include "support/ScopedDriverDllMasks.h"
#include "support/ScopedPreference.h"
#include "support/UserFolders.h"

using namespace qm::test;

namespace {

// Made-up type ids whose classes report drivers, as device components' rows would.
constexpr int kPhidgets = 800;
constexpr int kDmx = 801;
constexpr int kEveryDriver = 802;
constexpr int kPlain = 803;
constexpr int kThreeDrivers = 804;
constexpr int kModuleType = 1;

// Members are destroyed in reverse order: the engine goes before the mask table and the preference
// guard, and the user folders go last. Keep that order when adding members.
class DriverDllWarningWalk : public ::testing::Test {
protected:
    // Member initialisers run before this body, so m_runMode already holds the old mode when it is
    // changed here.
    DriverDllWarningWalk() { SetRunMode(0); }
    ~DriverDllWarningWalk() override { SetRunMode(m_runMode); }

    CInstCustom* Root() { return synth.GetRootModule(); }
    void Add(CInstCustom* module, int typeId) {
        module->GetContents().AddComponent(std::make_unique<RecordingComponent>(typeId, &synth, module));
    }
    // The module's contents own the new module; the returned pointer is only for adding to it. The
    // cast holds because the object just added is a CInstCustom.
    CInstCustom* AddModule(CInstCustom* module) {
        return static_cast<CInstCustom*>(
            module->GetContents().AddComponent(std::make_unique<CInstCustom>(kModuleType, &synth, module, 20, 30)));
    }
    // Answers each dialog's check box from the table, recording the template ids asked.
    bool Walk() {
        // The callback's result is the state of the check box: 1 switches the warning off for
        // good, 0 leaves it on.
        return synth.WarnAboutDriverDlls(*Root(), [this](int templateId) {
            asked.push_back(templateId);
            return ticked.count(templateId) ? 1 : 0;
        });
    }
    std::int32_t StoredPreference() {
        // Loads into a separate object, so the result is what was saved and not the value in
        // memory.
        CPreferences fresh;
        fresh.Load();
        return fresh.m_hideDllWarning;
    }

    ScopedUserFolders user;
    std::int32_t m_runMode = RunMode;
    ScopedPreference<std::int32_t> hidden{&CPreferences::m_hideDllWarning, 0};
    ScopedDriverDllMasks masks{{{kPhidgets, kDriverDllPhidgets},
                                {kDmx, kDriverDllFtd2xx},
                                {kEveryDriver, kAllDriverDllBits},
                                {kThreeDrivers, kDriverDllFtd2xx | kDriverDllLabJack | kDriverDllGameControllers},
                                // A module is never asked: this would show the Phidgets warning.
                                {kModuleType, kDriverDllPhidgets}}};
    CSynth synth;
    std::vector<int> asked;
    std::set<int> ticked;
};

}  // namespace

TEST_F(DriverDllWarningWalk, ThreeComponentsOfOneDriverOneInASubModuleAskOnce) {
    Add(Root(), kPhidgets);
    // The second component sits one level down, so the walk must both enter sub-modules and
    // remember there what it has already asked.
    Add(AddModule(Root()), kPhidgets);
    Add(Root(), kPhidgets);
    EXPECT_TRUE(Walk());
    EXPECT_EQ(asked, (std::vector<int>{7505}));
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0) << "an unticked box switches nothing off";
    EXPECT_EQ(masks.QueriesFor(kModuleType), 0);
}

TEST_F(DriverDllWarningWalk, ASwitchedOffDriverIsNotAskedAndATickedBoxIsStoredAndSaved) {
    GetPreferences().m_hideDllWarning = kDriverDllPhidgets;
    Add(Root(), kPhidgets);
    Add(AddModule(Root()), kDmx);
    ticked = {7500};
    EXPECT_TRUE(Walk());
    EXPECT_EQ(asked, (std::vector<int>{7500}));
    // The bit set at the start is 0x002 and the ticked box adds 0x100, which gives 0x102. The new
    // bit is merged in; the old one isn't overwritten.
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0x102);
    EXPECT_EQ(StoredPreference(), 0x102);
}

TEST_F(DriverDllWarningWalk, OnlySwitchedOffDriversAskNothingAndStillCount) {
    GetPreferences().m_hideDllWarning = kDriverDllPhidgets;
    Add(Root(), kPhidgets);
    // True means that a component with a driver was found, not that a dialog was shown.
    EXPECT_TRUE(Walk());
    EXPECT_TRUE(asked.empty());
}

TEST_F(DriverDllWarningWalk, WithoutDeviceComponentsNothingIsAskedOrStored) {
    Add(Root(), kPlain);
    // Two nested modules with nothing in them: the walk has to pass through both and still find no
    // driver.
    AddModule(AddModule(Root()));
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0);
    EXPECT_EQ(StoredPreference(), 0) << "nothing saved";
    EXPECT_EQ(masks.QueriesFor(kModuleType), 0);
}

TEST_F(DriverDllWarningWalk, AComponentsDriversAreAskedInAscendingBitOrder) {
    Add(Root(), kThreeDrivers);
    Add(Root(), kDmx);
    ticked = {7501};
    Walk();
    // All three ids come from the first component. The second one needs only the driver behind
    // 7500, which is already handled by then, so it adds no question.
    EXPECT_EQ(asked, (std::vector<int>{7507, 7501, 7500}));
    EXPECT_EQ(GetPreferences().m_hideDllWarning, static_cast<std::int32_t>(kDriverDllLabJack));
}

TEST_F(DriverDllWarningWalk, TheWalkStopsOnceEveryDriverIsHandled) {
    Add(Root(), kEveryDriver);
    Add(Root(), kPlain);
    Add(AddModule(Root()), kPlain);
    EXPECT_TRUE(Walk());
    // The order follows the mask bits, not the template ids, so 7503 comes first and 7500 last. No
    // box is ticked here: a driver counts as handled once it has been asked.
    EXPECT_EQ(asked, (std::vector<int>{7503, 7505, 7507, 7506, 7501, 7508, 7502, 7504, 7500}));
    EXPECT_EQ(masks.QueriesFor(kPlain), 0) << "no component after the first is visited";
}

TEST_F(DriverDllWarningWalk, WithoutADialogNothingIsShownOrStored) {
    Add(Root(), kDmx);
    // An empty function stands for having no way to ask. The result is then false even though a
    // component with a driver is present.
    EXPECT_FALSE(synth.WarnAboutDriverDlls(*Root(), {}));
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0);
}
