/*
 * Tests the module class CInstCustom inside a CSynth: construction, size, panels, error marks,
 * stop and start, destruction, links, its saved record and its built-in resources. Small probe
 * components placed in a module's contents count or log the calls that reach them, and the tests
 * compare those logs, order included. The record tests build the expected bytes by hand with
 * ArchiveBytes, save or load through an archive, and check both the values and the number of bytes
 * left unread. In most tests the synth is declared first, because modules and components hold a
 * pointer to it and have to go before it does.
 */
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "modules/CInstModuleGui.h"
#include "modules/ModuleResource.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/RecordingComponent.h"
#include "support/ScopedComponentFactory.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"
#include "support/TestModule.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::ScopedComponentFactory;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

// A module with connectors made by hand, as its ports would make them, whose input ports can be
// told to be fixed poly/mono ones; it records the relinks of its inputs.
class PortedModule : public TestModule {
public:
    // Connectors go straight into the module's own lists, numbered from 0, so no port components
    // need to exist in its contents.
    PortedModule(CSynth* synth, CInstCustom* parent, int inputs, int outputs) : TestModule(synth, parent) {
        for (int i = 0; i < inputs; ++i) m_inputs.push_back(std::make_unique<CConnectorIn>(this, i, 0, 0));
        for (int i = 0; i < outputs; ++i) m_outputs.push_back(std::make_unique<CConnectorOut>(this, i, 0, 0));
    }
    bool IsFixedPolyMonoInputPort(WORD index) override { return index == fixedPort; }
    // Replaces the real relinking, so a test sees which input indexes were asked for and in what
    // order, with no effect on links.
    void L2R_ReLink(TriggerId, WORD index) override { relinks.push_back(index); }

    // The index compared with this is an unsigned WORD, so -1 matches no port and by default none
    // is fixed.
    int fixedPort = -1;
    std::vector<WORD> relinks;
};

// Counts the lifecycle calls that its module passes on. It does not join the stop list by itself
// in the code here, so a test that wants stops and starts registers it by hand.
class LifecycleProbe : public RecordingComponent {
public:
    LifecycleProbe(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x = 0, WORD y = 0)
        : RecordingComponent(typeId, synth, parent, x, y) {}
    void OnLoaded() override { ++onLoaded; }
    void Stop() override { ++stops; }
    void Start() override { ++starts; }
    void LoadData(CArchive& ar, std::int16_t version) override {
        RecordingComponent::LoadData(ar, version);
        // Read after the base has loaded its data, so it holds the session's loading flag as it
        // stands during the load. Without a synth it becomes false.
        loadingSeen = GetSynth() && GetSynth()->Session().IsLoading();
    }
    int onLoaded = 0;
    int stops = 0;
    int starts = 0;
    // Starts as true so that a test expecting false also proves that LoadData ran.
    bool loadingSeen = true;
};

// Type 14 names no type: the probe stands there while a test reads records through the factory.
constexpr std::int16_t kProbeType = 14;

// The parent's contents take ownership; the returned pointer is borrowed and dies with the parent.
// The cast needs no check because the object was made on the same line.
CInstCustom* AddModule(CInstCustom& parent, CSynth& synth) {
    return static_cast<CInstCustom*>(
        parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 20, 30)));
}

// The bytes of a module's record from the front: type id 1, zoom, view offset, label.
ArchiveBytes& RecordHead(ArchiveBytes& bytes, const std::string& label) {
    // 8 is the zoom of a new module and the offsets are zero, so this head matches what a module
    // with untouched view settings saves.
    return bytes.U16(1).F32(8.0f).F32(0).F32(0).ShortString(label);
}

// --- Construction

TEST(CInstCustomConstruction, NewModuleIsSixByThreeAtTheDefaultZoomWithoutPanelOrSyncId) {
    CSynth synth;
    CInstCustom module(1, &synth, synth.GetRootModule(), 4, 5);
    EXPECT_EQ(module.GetWidth(), 6);
    EXPECT_EQ(module.GetHeight(), 3);
    EXPECT_EQ(module.GetZoom(), GetPreferences().m_defaultZoom);
    EXPECT_EQ(module.GetZoom(), 8.0f);
    EXPECT_EQ(module.GetSyncId(), 0);
    EXPECT_EQ(module.GetDisplayedPanel(), nullptr);
    EXPECT_EQ(module.GetPanelMode(), CInstCustom::PanelNone);
    EXPECT_TRUE(module.IsModule());
    EXPECT_TRUE(module.IsResizable());
    EXPECT_FALSE(module.HasError());
    EXPECT_EQ(module.GetSynth(), &synth);
    // It joined its parent's stop and start list (editing run mode).
    const auto& list = synth.GetRootModule()->GetStartStopList();
    EXPECT_EQ(std::count(list.begin(), list.end(), &module), 1);
}

// Ids 542 and 543 must give the same class as 1, and the object must report 1 rather than the id
// asked for. The root module is the exception, with type id 0.
TEST(CInstCustomConstruction, RetiredModuleIdsAreBuiltAsTypeOne) {
    CSynth synth;
    for (std::int16_t id : {1, 542, 543}) {
        std::unique_ptr<CInst> made = CreateComponent(id, &synth, synth.GetRootModule(), 0, 0);
        ASSERT_NE(dynamic_cast<CInstCustom*>(made.get()), nullptr) << id;
        EXPECT_EQ(made->GetTypeId(), 1) << id;
    }
    EXPECT_EQ(synth.GetRootModule()->GetTypeId(), 0);
}

// --- Size

TEST(CInstCustomSize, PlainModuleIgnoresTheRequestedHeight) {
    CSynth synth;
    PortedModule module(&synth, nullptr, 4, 2);
    module.SetSize(10, 20);
    // The 10 asked for becomes 8, while the height of 10 comes from the connectors and not from
    // the 20 requested. Without connectors, a request of 50 below gives the minimum of 3.
    EXPECT_EQ(module.GetWidth(), 8);
    EXPECT_EQ(module.GetHeight(), 10);
    module.SetSize(2.5f, 100);
    // 2.5 lies too low, so the width stops at its minimum of 2.
    EXPECT_EQ(module.GetWidth(), 2);
    PortedModule small(&synth, nullptr, 0, 0);
    small.SetSize(7, 50);
    EXPECT_EQ(small.GetHeight(), 3);
    // Damaged requests end at the minimum, never at NaN or a negative size.
    small.SetSize(std::numeric_limits<float>::quiet_NaN(), -5);
    EXPECT_EQ(small.GetWidth(), 2);
    EXPECT_EQ(small.GetHeight(), 3);
}

TEST(CInstCustomSize, DisplayedPanelTakesTheRequestedSize) {
    CSynth synth;
    TestModule module(&synth);
    auto* panel = static_cast<CInstModuleGui*>(module.GetContents().AddComponent(
        std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, &synth, &module, 0, 0)));
    // Adding the front panel is enough to have it shown; no call asks the module to display it.
    ASSERT_EQ(module.GetDisplayedPanel(), panel);
    module.SetSize(10, 20);
    // The panel gets the adjusted width, 8 for the 10 requested, but the full height of 20. The
    // module then reports the panel's size, while its own width stays at 6.
    EXPECT_EQ(panel->m_width, 8.0f);
    EXPECT_EQ(panel->m_height, 20.0f);
    EXPECT_EQ(module.GetWidth(), 8);
    EXPECT_EQ(module.GetHeight(), 20);
    EXPECT_EQ(module.GetOwnWidth(), 6);
    EXPECT_TRUE(module.GetBodyRect(2).Equals(Gdiplus::RectF(16, 20, 20, 40)));
}

// --- Panels

TEST(CInstCustomPanels, PropertiesPanelsRegisterWithoutShowingAndRemovalFallsBack) {
    CSynth synth;
    TestModule module(&synth);
    // The test owns both panels and never adds them to the contents. What the module knows of them
    // therefore comes from their constructors and destructors, which is the link under test.
    auto front = std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, &synth, &module, 0, 0);
    auto properties = std::make_unique<CInstModuleGui>(CInstModuleGui::kPropertiesPanelTypeId, &synth, &module, 0, 0);
    EXPECT_EQ(module.GetDisplayedPanel(), front.get());
    EXPECT_EQ(module.FindPropertiesGui(), properties.get());
    // The properties panel goes first, so the front panel must still be the one displayed; after
    // that goes too, the module may hold no pointer to either.
    properties.reset();
    EXPECT_EQ(module.GetDisplayedPanel(), front.get());
    front.reset();
    EXPECT_EQ(module.GetDisplayedPanel(), nullptr);
    EXPECT_EQ(module.GetRememberedFrontPanel(), nullptr);
    EXPECT_TRUE(module.GetGuis().empty());
}

// --- Error inside, stop, start and loading

TEST(CInstCustomError, MarkRisesToTheRootAndStopsAtTheFirstLevelAlreadySet) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    // Builds the chain root, a, b with c and its sibling both inside b. The two TestModule levels
    // count the marks that arrive, which shows how far each report travels.
    auto* a = static_cast<TestModule*>(root->GetContents().AddComponent(std::make_unique<TestModule>(&synth, root)));
    auto* b = static_cast<TestModule*>(a->GetContents().AddComponent(std::make_unique<TestModule>(&synth, a)));
    CInstCustom* c = AddModule(*b, synth);
    CInstCustom* sibling = AddModule(*b, synth);
    c->MarkErrorInside();
    for (CInstCustom* level : {c, static_cast<CInstCustom*>(b), static_cast<CInstCustom*>(a), root})
        EXPECT_TRUE(level->HasError());
    EXPECT_EQ(a->errorMarks, 1);
    // b receives this second mark, but it already had its error set, so it does not pass it on and
    // a stays at one.
    sibling->MarkErrorInside();
    EXPECT_EQ(b->errorMarks, 2);
    EXPECT_EQ(a->errorMarks, 1);

    // Clearing needs every reporter inside to be clear.
    c->ClearErrorInside();
    EXPECT_FALSE(c->HasError());
    // The sibling still reports an error, so b keeps its own. Once the sibling clears too, the
    // clearing climbs through a to the root.
    EXPECT_TRUE(b->HasError());
    sibling->ClearErrorInside();
    EXPECT_FALSE(b->HasError());
    EXPECT_FALSE(a->HasError());
    EXPECT_FALSE(root->HasError());
}

TEST(CInstCustomError, StopMakesTheParentReEvaluateAndStartMarksItAgain) {
    CSynth synth;
    TestModule parent(&synth);
    auto* child = static_cast<CInstCustom*>(
        parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 0, 0)));
    auto* probe = static_cast<LifecycleProbe*>(
        child->GetContents().AddComponent(std::make_unique<LifecycleProbe>(33, &synth, child)));
    // Puts the probe in the child's stop and start list; the counts below depend on it.
    probe->RegisterWithModule();
    child->MarkErrorInside();
    // Taken before the stop so that the check after Start measures just the one mark which Start
    // adds.
    const int marks = parent.errorMarks;
    child->Stop();
    // Stopping the child makes the parent look again at its error state, in addition to stopping
    // the probe.
    EXPECT_EQ(parent.errorClears, 1);
    EXPECT_EQ(probe->stops, 1);
    child->Start();
    EXPECT_EQ(parent.errorMarks, marks + 1);
    EXPECT_EQ(probe->starts, 1);
    {
        // In run mode 2 a stop does not go down to the contents, so the probe's count stays at
        // one. The earlier mode returns at the end of this block.
        qm::test::ScopedRunMode plugin(2);
        child->Stop();
        EXPECT_EQ(probe->stops, 1);
    }
    // Undoes the registration above while the probe and its module are both still alive.
    probe->UnregisterFromModule();
}

// --- Destruction

// Logs its stops and its destruction; it joins its module's stop list and leaves it when
// destroyed, as the components that need stopping do.
class TeardownProbe : public CInst {
public:
    TeardownProbe(CSynth* synth, CInstCustom* parent, std::string name, std::vector<std::string>& log)
        : CInst(33, synth, parent, 0, 0), m_name(std::move(name)), m_log(log) {
        // Joins in the constructor, so the order of creation within a module is also the order in
        // which its stops are logged.
        RegisterWithModule();
    }
    ~TeardownProbe() override {
        // Logged before leaving the list, and the log is written from the destructor, so the log
        // has to outlive every probe.
        m_log.push_back("delete " + m_name);
        UnregisterFromModule();
    }
    void Stop() override { m_log.push_back("stop " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A module class with a stop of its own that does not pass the stop on to its contents.
class OwnStopModule : public CInstCustom {
public:
    OwnStopModule(CSynth* synth, CInstCustom* parent, std::vector<std::string>& log)
        : CInstCustom(1, synth, parent, 0, 0), m_log(log) {}
    // The base is left out on purpose of the test: components inside get no stop from this call,
    // and the module's destruction has to give them one.
    void Stop() override { m_log.push_back("stop own"); }

private:
    std::vector<std::string>& m_log;
};

// The tree is top with p1, a, own and p4 in that order; a holds p2 and b, b holds p3, and own
// holds p5. Stops are expected to run through the whole tree first, and deletions to follow depth
// first.
TEST(CInstCustomDestruction, StopsEveryComponentOfTheTreeOnceThenDeletesInListOrder) {
    CSynth synth;
    std::vector<std::string> log;
    auto top = std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0);
    // Kept to look for the address in the root's list after the module is gone; it is not
    // dereferenced.
    const CInst* topPointer = top.get();
    auto probe = [&](CInstCustom& module, const char* name) {
        module.GetContents().AddComponent(std::make_unique<TeardownProbe>(&synth, &module, name, log));
    };
    probe(*top, "p1");
    CInstCustom* a = AddModule(*top, synth);
    probe(*a, "p2");
    CInstCustom* b = AddModule(*a, synth);
    probe(*b, "p3");
    auto* own = static_cast<CInstCustom*>(
        top->GetContents().AddComponent(std::make_unique<OwnStopModule>(&synth, top.get(), log)));
    probe(*own, "p5");
    probe(*top, "p4");

    // A stop outside a destruction does not count as the destruction's stop.
    top->Stop();
    // p5 is absent because its module logs "stop own" and passes nothing on.
    const std::vector<std::string> stops = {"stop p1", "stop p2", "stop p3", "stop own", "stop p4"};
    EXPECT_EQ(log, stops);
    log.clear();

    top.reset();
    std::vector<std::string> expected = stops;
    // The module that does not pass its stop on stops its contents when it is destroyed itself.
    for (const char* entry : {"delete p1", "delete p2", "delete p3", "stop p5", "delete p5", "delete p4"})
        expected.push_back(entry);
    EXPECT_EQ(log, expected);
    const auto& rootList = synth.GetRootModule()->GetStartStopList();
    EXPECT_EQ(std::count(rootList.begin(), rootList.end(), topPointer), 0);
}

TEST(CInstCustomDestruction, WhileDetachingIsSuppressedNothingIsDetachedStoppedOrUnregistered) {
    CSynth synth;
    std::vector<std::string> log;
    auto top = std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0);
    top->GetContents().AddComponent(std::make_unique<TeardownProbe>(&synth, top.get(), "p", log));
    auto* from = static_cast<ScriptedComponent*>(
        top->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, top.get())));
    auto* to = static_cast<ScriptedComponent*>(
        top->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, top.get())));
    from->AddOutput(2);
    to->AddInput(2);
    CLink* link = ConnectComponents(*top, from->Out(0), to->In(0));
    // Looks at both ends, the input's own list and the module's list of links. Comparing the
    // pointer means that reattaching has to bring back the same link object, not an equal new one.
    const auto linked = [&] {
        const auto& links = top->GetContents().GetLinks();
        return to->In(0).GetLinks().size() == 1 && std::find(links.begin(), links.end(), link) != links.end();
    };

    {
        // Raises the global counter for this block. DetachLinks must then leave the link in place;
        // the same call right after the block removes it.
        const DepthScope<std::atomic<int>> suppressed(&DetachSuppressionDepth);
        from->DetachLinks();
        EXPECT_TRUE(linked());
    }
    from->DetachLinks();
    EXPECT_FALSE(linked());
    from->ReattachLinks();
    EXPECT_TRUE(linked());

    // Deleted in the editor: stopped and taken out of the root's list, then kept for undo. Its
    // destruction while detaching is suppressed does not stop it again.
    top->DetachLinks();
    // Detaching the module stops its contents once, although nothing has been deleted yet.
    EXPECT_EQ(log, std::vector<std::string>{"stop p"});
    log.clear();
    {
        const DepthScope<std::atomic<int>> suppressed(&DetachSuppressionDepth);
        top.reset();
    }
    EXPECT_EQ(log, std::vector<std::string>{"delete p"});
    // The counter is shared by the whole process, so a level left over would keep later tests from
    // detaching.
    EXPECT_EQ(DetachSuppressionDepth, 0);
}

// Every registered type joins its module's stop and start list at most once and leaves it when
// it is deleted, so the module never stops or starts a component that is gone.
TEST(CInstCustomDestruction, EveryTypeLeavesTheStopListWhenDeleted) {
    qm::test::ScopedRunMode editing(0);
    CapturingMessageSink messages;
    CSynth synth;
    // Starts at 1, as 0 is the type id of the root module. Ids with an empty factory slot are
    // skipped.
    for (int id = 1; id < kComponentTypeCount; ++id) {
        if (!GetFactoryTable()[static_cast<std::size_t>(id)]) continue;
        // A new module for each type, so that nothing left in the list by one type can affect the
        // check of the next.
        auto module = std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0);
        // A reference to the live list, so it follows the component's creation and its deletion
        // without being fetched again.
        auto& list = module->GetStartStopList();
        std::unique_ptr<CInst> component = CreateComponent(id, &synth, module.get(), 0, 0);
        if (!component) continue;
        EXPECT_LE(std::count(list.begin(), list.end(), component.get()), 1) << id;
        component.reset();
        EXPECT_TRUE(list.empty()) << id;
        // What is left points at freed memory; the module must not reach it.
        list.clear();
        module->Stop();
        module->Start();
    }
}

// A dezip whose record ends in its label: the load fails and frees it, and the module that would
// have held it keeps nothing of it in its stop list.
TEST(CInstCustomDestruction, FailedLoadLeavesNoFreedComponentInTheStopList) {
    qm::test::ScopedRunMode editing(0);
    CSynth synth;
    auto module = std::make_unique<CInstCustom>(1, &synth, synth.GetRootModule(), 0, 0);
    ArchiveBytes body;
    // One component of type 535 at 5, 6, whose label claims five characters but has two: 1 + 2 + 2
    // + 2 + 1 + 2 = 10 bytes. Reading fails inside the label, after the component has been
    // created.
    body.U8(1).U16(535).U16(5).U16(6).U8(5).U8('a').U8('b');
    ASSERT_EQ(body.Get().size(), 10u);
    EXPECT_THROW(LoadFromBytes(body.Get(), [&](CArchive& ar) { LoadModuleContents(module->GetContents(), ar, 159); }),
                 CArchiveException);
    EXPECT_EQ(module->GetContents().GetComponentCount(), 0);
    EXPECT_TRUE(module->GetStartStopList().empty());
    // With an entry left in the list these calls would go to freed memory, so running them backs
    // up the check for an empty list.
    module->Stop();
    module->Start();
    module.reset();
}

// --- Passing operations on to the contents

// Logs the refresh and the notification passed to it.
class PassOnProbe : public CInst {
public:
    PassOnProbe(CSynth* synth, CInstCustom* parent, std::string name, std::vector<std::string>& log)
        : CInst(33, synth, parent, 0, 0), m_name(std::move(name)), m_log(log) {}
    void Refresh() override { m_log.push_back("refresh " + m_name); }
    void NotifyContents() override { m_log.push_back("notify " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A module class that logs the refresh it is passed, then passes it on as a module does.
class RefreshLoggingModule : public CInstCustom {
public:
    RefreshLoggingModule(CSynth* synth, CInstCustom* parent, std::string name, std::vector<std::string>& log)
        : CInstCustom(1, synth, parent, 0, 0), m_name(std::move(name)), m_log(log) {}
    // Logs before calling the base, so an outer module appears ahead of the ones inside it.
    // Without the base call the refresh would end here and b would not be reached.
    void Refresh() override {
        m_log.push_back("refresh " + m_name);
        CInstCustom::Refresh();
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(CInstCustomPassingOn, RefreshGoesToTheSubModulesOnlyAndNotificationsToEveryComponentBelow) {
    CSynth synth;
    std::vector<std::string> log;
    // A plain module, so its own refresh leaves no entry and the log starts with what it passes
    // on.
    CInstCustom top(1, &synth, nullptr, 0, 0);
    const auto probe = [&](CInstCustom& module, const char* name) {
        module.GetContents().AddComponent(std::make_unique<PassOnProbe>(&synth, &module, name, log));
    };
    const auto module = [&](CInstCustom& parent, const char* name) {
        return static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<RefreshLoggingModule>(&synth, &parent, name, log)));
    };
    probe(top, "p1");
    CInstCustom* a = module(top, "a");
    probe(*a, "p2");
    CInstCustom* b = module(*a, "b");
    probe(*b, "p3");
    probe(top, "p4");

    top.Refresh();
    // The four probes override Refresh too, so their absence shows that components which are not
    // modules are left out.
    EXPECT_EQ(log, (std::vector<std::string>{"refresh a", "refresh b"}));
    log.clear();
    top.NotifyContents();
    // Modules a and b do not log notifications, but p2 and p3 appear, so both passed the call
    // down. The order is depth first through each contents list.
    EXPECT_EQ(log, (std::vector<std::string>{"notify p1", "notify p2", "notify p3", "notify p4"}));
}

TEST(CInstCustomLoading, OnLoadedWhileLoadingCallsNoChildButStillRelinksFixedPorts) {
    CSynth synth;
    PortedModule module(&synth, nullptr, 3, 0);
    // Of the three inputs, 0, 1 and 2, just the middle one is declared fixed.
    module.fixedPort = 1;
    auto* probe = static_cast<LifecycleProbe*>(
        module.GetContents().AddComponent(std::make_unique<LifecycleProbe>(33, &synth, &module)));
    synth.Session().SetLoading(true);
    module.OnLoaded();
    EXPECT_EQ(probe->onLoaded, 0);
    // The fixed port is relinked even while loading, although the probe got no OnLoaded call.
    // Inputs 0 and 2 are not relinked.
    EXPECT_EQ(module.relinks, std::vector<WORD>{1});
    synth.Session().SetLoading(false);
    module.OnLoaded();
    EXPECT_EQ(probe->onLoaded, 1);
    EXPECT_EQ(module.relinks, (std::vector<WORD>{1, 1}));

    // Refresh does the same inside an update.
    module.RefreshConnectors();
    EXPECT_EQ(module.relinks.size(), 3u);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
}

// --- Links made by code

TEST(CInstCustomLinks, LinkPinsLinksOnlyExistingConnectors) {
    CSynth synth;
    TestModule module(&synth);
    auto* from = static_cast<RecordingComponent*>(
        module.GetContents().AddComponent(std::make_unique<RecordingComponent>(33, &synth, &module)));
    auto* to = static_cast<RecordingComponent*>(
        module.GetContents().AddComponent(std::make_unique<RecordingComponent>(33, &synth, &module)));
    // The counts are taken before the connectors are added, so each old count is the index of the
    // new connector, whatever the components had to begin with.
    const std::size_t outs = from->GetOutputCount();
    const std::size_t ins = to->GetInputCount();
    from->AddOutput(2);
    to->AddInput(2);
    module.LinkPins(from, to, static_cast<int>(outs), static_cast<int>(ins));
    ASSERT_EQ(module.Links().size(), 1u);
    EXPECT_EQ(module.Links()[0]->GetSource(), from->GetOutputForLink(static_cast<std::int16_t>(outs)));
    EXPECT_EQ(module.Links()[0]->GetTarget(), to->GetInputForLink(static_cast<std::int16_t>(ins)));
    // The last output has index outs, so outs + 1 is one past the end. Input 0 does exist, so the
    // source alone makes this call fail; the next line does the reverse.
    module.LinkPins(from, to, static_cast<int>(outs) + 1, 0);
    module.LinkPins(from, to, 0, static_cast<int>(ins) + 1);
    // A null component is ignored like a missing connector, and the count of links stays at one.
    module.LinkPins(nullptr, to, 0, 0);
    EXPECT_EQ(module.Links().size(), 1u);
}

// --- Record

TEST(CInstCustomRecord, PlainModuleEndsWithFourteenBytesAfterItsContents) {
    CSynth synth;
    CInstCustom module(1, &synth, nullptr, 300, 5);
    module.SetLabel("m");
    ArchiveBytes expected;
    // The position is two 16-bit values, and the empty contents are a zero byte and a zero 16-bit
    // value.
    RecordHead(expected, "m").U16(300).U16(5).U8(0).U16(0);
    // Width and height take 4 bytes each and six single bytes follow, which makes the fourteen.
    expected.I32(6).I32(3).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { module.Save(ar); }), expected.Get());

    module.SetSyncId(5);
    ArchiveBytes synced;
    RecordHead(synced, "m").U16(300).U16(5).U8(0).U16(0);
    // With a sync id the first single byte becomes 1 and the 16-bit id follows it, so this ending
    // is two bytes longer.
    synced.I32(6).I32(3).U8(1).U16(5).U8(0).U8(0).U8(0).U8(0).U8(0);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { module.Save(ar); }), synced.Get());
}

TEST(CInstCustomRecord, PositionsAsBytesForConversionToV1) {
    const bool saved = GetPreferences().m_savePositionsAsBytes;
    // The preferences are shared by the whole process, so the old value is put back straight after
    // the save and ahead of the check.
    GetPreferences().m_savePositionsAsBytes = true;
    CSynth synth;
    CInstCustom module(1, &synth, nullptr, 300, 5);
    const Bytes bytes = StoreToBytes([&](CArchive& ar) { module.Save(ar); });
    GetPreferences().m_savePositionsAsBytes = saved;
    ArchiveBytes expected;
    // 300 does not fit in a byte, and its low byte is written: 300 - 256 = 44.
    RecordHead(expected, "").U8(44).U8(5).U8(0).U16(0);
    expected.I32(6).I32(3).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    EXPECT_EQ(bytes, expected.Get());
}

// Reads the record after the type id into a fresh module of the engine.
std::unique_ptr<CInstCustom> LoadRecord(CSynth& synth, const Bytes& record, std::int16_t version,
                                        std::size_t* left = nullptr) {
    auto module = std::make_unique<CInstCustom>(1, &synth, nullptr, 0, 0);
    // Load expects the type id to have been read already, so the first two bytes are dropped. The
    // record must have at least those two.
    const Bytes body(record.begin() + 2, record.end());
    const std::size_t unread = LoadFromBytes(body, [&](CArchive& ar) { module->Load(ar, version); });
    // Lets a test show that the whole record was used up; zero means that nothing was left.
    if (left) *left = unread;
    return module;
}

// A module GUI's own data: view at (0, 0), the panel size, no anchor, the view on all margins.
ArchiveBytes& GuiData(ArchiveBytes& bytes, float width, float height) {
    return bytes.F32(0).F32(0).F32(width).F32(height).U8(0).U8(0x0f).U8(1);
}

// The two switches follow the archive version: positions are single bytes in the tests for
// versions 100 and 120 and 16-bit from 121, and the last byte is missing in version 100.
ArchiveBytes PlainRecord(std::uint16_t x, std::uint16_t y, bool bytePositions = false, bool afterLoadFlag = true) {
    ArchiveBytes bytes;
    RecordHead(bytes, "p");
    if (bytePositions)
        bytes.U8(static_cast<std::uint8_t>(x)).U8(static_cast<std::uint8_t>(y));
    else
        bytes.U16(x).U16(y);
    bytes.U8(0).U16(0).I32(6).I32(3).U8(0).U8(0).U8(0).U8(0).U8(0);
    if (afterLoadFlag) bytes.U8(0);
    return bytes;
}

TEST(CInstCustomRecord, PositionsAboveTheLimitAreReducedByItRepeatedly) {
    struct Case {
        std::uint16_t stored;
        std::uint16_t read;
    };
    CSynth synth;
    // 1020 is taken off while the value is above 1020. So 2040 stops at 1020, 1021 becomes 1, and
    // 65535 loses 64 times 1020, or 65280, which leaves 255.
    for (const Case& c : {Case{1030, 10}, Case{2040, 1020}, Case{1020, 1020}, Case{1021, 1}, Case{65535, 255}}) {
        // Starts at a value other than zero, so the check for 0 proves that the load filled it in.
        std::size_t left = 99;
        auto module = LoadRecord(synth, PlainRecord(c.stored, 7).Get(), 160, &left);
        EXPECT_EQ(module->GetX(), c.read) << c.stored;
        EXPECT_EQ(module->GetY(), 7);
        EXPECT_EQ(left, 0u);
    }
}

TEST(CInstCustomRecord, VersionsChooseThePositionFormAndTheAfterLoadFlag) {
    CSynth synth;
    std::size_t left = 99;
    auto v120 = LoadRecord(synth, PlainRecord(200, 9, true).Get(), 120, &left);
    EXPECT_EQ(v120->GetX(), 200);
    EXPECT_EQ(left, 0u);
    // 600 cannot be held in one byte, so reading it back shows that version 121 takes the 16-bit
    // form.
    auto v121 = LoadRecord(synth, PlainRecord(600, 9).Get(), 121, &left);
    EXPECT_EQ(v121->GetX(), 600);
    EXPECT_EQ(left, 0u);
    // Before version 101 the record ends after the panel bytes.
    auto v100 = LoadRecord(synth, PlainRecord(5, 9, true, false).Get(), 100, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(v100->GetLabel(), "p");
}

TEST(CInstCustomRecord, OlderPanelModeTwoShowsTheFirstFrontPanel) {
    // Registers a maker for the front panel type for the length of the test, so that the record
    // below can create its panel.
    ScopedComponentFactory front(CInstModuleGui::kFrontPanelTypeId, &MakeComponent<CInstModuleGui>);
    CSynth synth;
    for (std::uint8_t mode : {0, 1, 2, 254}) {
        ArchiveBytes bytes;
        RecordHead(bytes, "panel").U16(10).U16(10);
        bytes.U8(1).U16(static_cast<std::uint16_t>(CInstModuleGui::kFrontPanelTypeId)).U16(0).U16(0).ShortString("");
        GuiData(bytes, 6, 3);
        // The mode is the second single byte after the two sizes, behind the sync id flag.
        bytes.U16(0).I32(6).I32(3).U8(0).U8(mode).U8(0).U8(0).U8(0).U8(0);
        auto module = LoadRecord(synth, bytes.Get(), 160);
        ASSERT_EQ(module->GetGuis().size(), 1u);
        CInstModuleGui* gui = module->GetGuis()[0];
        // Values 2 and 254 show the panel and remember it. With 0 or 1 the panel is still loaded
        // and listed, but not displayed.
        const bool shown = mode == 2 || mode == 254;
        EXPECT_EQ(module->GetDisplayedPanel(), shown ? gui : nullptr) << int(mode);
        EXPECT_EQ(module->GetRememberedFrontPanel(), shown ? gui : nullptr) << int(mode);
    }
}

TEST(CInstCustomRecord, PropertiesOverAFrontPanelKeepsModeThreeAndItsShiftBytes) {
    ScopedComponentFactory front(CInstModuleGui::kFrontPanelTypeId, &MakeComponent<CInstModuleGui>);
    ScopedComponentFactory properties(CInstModuleGui::kPropertiesPanelTypeId, &MakeComponent<CInstModuleGui>);
    CSynth synth;
    ArchiveBytes bytes;
    RecordHead(bytes, "both").U16(10).U16(10).U8(2);
    // The order in the record sets the order in GetGuis, so index 0 is the front panel and index 1
    // the properties panel.
    for (std::int16_t type : {CInstModuleGui::kFrontPanelTypeId, CInstModuleGui::kPropertiesPanelTypeId}) {
        bytes.U16(static_cast<std::uint16_t>(type)).U16(0).U16(0).ShortString("");
        GuiData(bytes, type == CInstModuleGui::kPropertiesPanelTypeId ? 20 : 6, type == CInstModuleGui::kPropertiesPanelTypeId ? 8 : 3);
    }
    // Mode 3 makes the ending two bytes longer, eight single bytes where a plain module has six.
    // They have different values so that a swap would show up when the module is saved again.
    bytes.U16(0).I32(6).I32(3).U8(0).U8(3).U8(0).U8(0).U8(1).U8(2).U8(3).U8(1);
    std::size_t left = 99;
    auto module = LoadRecord(synth, bytes.Get(), 160, &left);
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(module->GetGuis().size(), 2u);
    EXPECT_EQ(module->GetDisplayedPanel(), module->GetGuis()[1]);
    EXPECT_EQ(module->GetRememberedFrontPanel(), module->GetGuis()[0]);
    EXPECT_EQ(module->GetPanelMode(), CInstCustom::PanelPropertiesOverFront);
    EXPECT_TRUE(module->IsPropertiesPinned());
    // Saving must give back the record that was loaded, which covers the extra bytes that no
    // getter above checks.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { module->Save(ar); }), bytes.Get());
}

TEST(CInstCustomRecord, SizesAndZoomsFromAFileAreLimited) {
    CSynth synth;
    struct Case {
        float zoom;
        std::int32_t width;
        float expectedZoom;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN zoom falls back to the default of 8, a value below the range is raised to 1 and one
    // above it is lowered to 256.
    for (const Case& c : {Case{nan, -7, 8.0f}, Case{-3, 0x7fffffff, 1.0f}, Case{1e30f, 12, 256.0f}}) {
        ArchiveBytes bytes;
        // The view offset is damaged as well: NaN becomes 0 and -1e30 is limited to -1e6.
        bytes.U16(1).F32(c.zoom).F32(nan).F32(-1e30f).ShortString("z").U16(1).U16(1).U8(0).U16(0);
        bytes.I32(c.width).I32(-100).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
        auto module = LoadRecord(synth, bytes.Get(), 160);
        EXPECT_EQ(module->GetZoom(), c.expectedZoom);
        EXPECT_EQ(module->GetViewOffset().X, 0.0f);
        EXPECT_EQ(module->GetViewOffset().Y, -1e6f);
        // The three widths are negative, the largest 32-bit value and an ordinary 12, so a range
        // is checked here rather than one result. The height of -100 ends at 3 each time.
        EXPECT_GE(module->GetWidth(), 2);
        EXPECT_LE(module->GetWidth(), 10000);
        EXPECT_EQ(module->GetHeight(), 3);
    }
}

TEST(CInstCustomRecord, TruncatedRecordsRaiseTheArchiveError) {
    CSynth synth;
    const Bytes full = PlainRecord(1, 1).Get();
    // Begins at 2 because LoadRecord drops the type id, so the first round loads an empty body.
    // Each later round cuts the record one byte further on, up to one byte short of complete.
    for (std::size_t size = 2; size < full.size(); ++size) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            LoadRecord(synth, cut, 160);
            // Reached when the load returns normally. ADD_FAILURE records the failure without
            // throwing, so the remaining lengths are still tried.
            ADD_FAILURE() << "no exception at " << size;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << size;
        }
    }
}

TEST(CInstCustomRecord, AutomaticPanelByteWithoutItsRecordRaisesTheArchiveError) {
    CSynth synth;
    ArchiveBytes bytes;
    // The third single byte after the sizes is 1 and announces a further record, but just three
    // bytes follow, so the read must run out.
    RecordHead(bytes, "auto").U16(1).U16(1).U8(0).U16(0).I32(6).I32(3).U8(0).U8(0).U8(1).U8(0).U8(0).U8(0);
    EXPECT_THROW(LoadRecord(synth, bytes.Get(), 160), CArchiveException);
}

TEST(CInstCustomRecord, CancelledProgressWritesNothingAndReadsNothing) {
    CSynth synth;
    FakeLoadProgress progress;
    progress.cancelled = true;
    synth.Session().SetLoadProgress(&progress);
    CInstCustom module(1, &synth, nullptr, 0, 0);
    // Not even the type id is written once the progress is cancelled.
    EXPECT_TRUE(StoreToBytes([&](CArchive& ar) { module.Save(ar); }).empty());
    std::size_t left = 0;
    const Bytes record = PlainRecord(3, 3).Get();
    LoadRecord(synth, record, 160, &left);
    // The whole body is still unread; the 2 stands for the type id that LoadRecord removed.
    EXPECT_EQ(left, record.size() - 2);
    progress.cancelled = false;
    EXPECT_FALSE(StoreToBytes([&](CArchive& ar) { module.Save(ar); }).empty());
    // One step in total: the cancelled save and load added none, and the last save added one.
    EXPECT_EQ(progress.pumpedSteps, 1);
    // The progress object is destroyed before the synth, so the session must let go of the pointer
    // here.
    synth.Session().SetLoadProgress(nullptr);
}

TEST(CInstCustomRecord, NestedModulesThreeDeepSaveAndLoadByteIdentically) {
    // The innermost component is recreated from its type id when the copy is loaded, so the probe
    // needs a factory entry.
    ScopedComponentFactory probe(kProbeType, &MakeComponent<LifecycleProbe>);
    CSynth synth;
    CInstCustom top(1, &synth, nullptr, 40, 50);
    top.SetLabel("top");
    top.SetSyncId(3);
    CInstCustom* middle = AddModule(top, synth);
    middle->SetLabel("middle");
    middle->SetZoom(12.5f);
    middle->SetViewOffset(Gdiplus::PointF(3.5f, -2));
    CInstCustom* bottom = AddModule(*middle, synth);
    bottom->SetLabel("bottom");
    bottom->SetExcludedFromExport(true);
    bottom->GetContents().AddComponent(std::make_unique<LifecycleProbe>(kProbeType, &synth, bottom, 7, 8));
    AddModule(top, synth)->SetLabel("second");

    const Bytes saved = StoreToBytes([&](CArchive& ar) { top.Save(ar); });
    std::unique_ptr<CInst> copy;
    // LoadComponent reads the type id itself, so it is given the complete bytes, unlike
    // LoadRecord.
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { copy = LoadComponent(ar, 160, &synth, nullptr); }), 0u);
    ASSERT_NE(dynamic_cast<CInstCustom*>(copy.get()), nullptr);
    // A field that Save left out would not be noticed by this comparison, so the getters below
    // check some of the values directly.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { copy->Save(ar); }), saved);
    auto* copiedTop = static_cast<CInstCustom*>(copy.get());
    EXPECT_EQ(copiedTop->GetSyncId(), 3);
    // Index 0 is the middle module, as it was added to top before "second".
    auto* copiedMiddle = static_cast<CInstCustom*>(copiedTop->GetContents().GetComponent(0));
    ASSERT_NE(copiedMiddle, nullptr);
    EXPECT_EQ(copiedMiddle->GetZoom(), 12.5f);
    EXPECT_TRUE(static_cast<CInstCustom*>(copiedMiddle->GetContents().GetComponent(0))->IsExcludedFromExport());
}

// --- Built-in modules

TEST(CInstCustomResource, UnknownIdThrowsTheNotFoundText) {
    CSynth synth;
    CInstCustom module(1, &synth, nullptr, 0, 0);
    CString format;
    ASSERT_TRUE(format.LoadString(19258));
    CString expected;
    // Built from the same string resource that the module is expected to use, so the test does not
    // depend on its wording.
    expected.Format(format, 3999);
    try {
        module.LoadModuleResource(3999);
        ADD_FAILURE() << "no exception";
    } catch (const CString& text) {
        EXPECT_EQ(text, expected);
        // Checks that the id really appears in the text, which the comparison alone would not show
        // if the format had no place for it.
        EXPECT_NE(text.Find("3999"), -1);
    }
}

TEST(CInstCustomResource, AResourceWrittenByTheGeneratorLoadsLikeAPastedModule) {
    ScopedComponentFactory probe(kProbeType, &MakeComponent<LifecycleProbe>);
    CSynth synth;
    CInstCustom source(1, &synth, nullptr, 0, 0);
    source.SetLabel("checkbox");
    source.SetSyncId(9);
    source.GetContents().AddComponent(std::make_unique<LifecycleProbe>(kProbeType, &synth, &source, 1, 2));
    const std::vector<unsigned char> resource = SaveModuleResource(source);
    // The header reads below go up to byte 8, so a shorter result has to end the test here.
    ASSERT_GE(resource.size(), 8u);
    std::uint32_t length = 0;
    std::uint16_t version = 0, typeId = 0;
    std::memcpy(&length, resource.data(), 4);
    std::memcpy(&version, resource.data() + 4, 2);
    std::memcpy(&typeId, resource.data() + 6, 2);
    // The length leaves out itself and the version, 4 + 2 bytes, and counts the record from its
    // type id on.
    EXPECT_EQ(length, resource.size() - 6);
    EXPECT_EQ(version, 160);
    EXPECT_EQ(typeId, 1);

    // Set before the load so that the test can see the flag lowered during it and put back
    // afterwards.
    synth.Session().SetLoading(true);
    CInstCustom panel(1, &synth, nullptr, 0, 0);
    panel.LoadModuleResourceData(resource.data(), resource.size());
    EXPECT_TRUE(synth.Session().IsLoading());
    EXPECT_EQ(panel.GetLabel(), "checkbox");
    // The source had sync id 9, which the loaded module must not take over, while its label is
    // kept.
    EXPECT_EQ(panel.GetSyncId(), 0);
    auto* loaded = static_cast<LifecycleProbe*>(panel.GetContents().GetComponent(0));
    ASSERT_NE(loaded, nullptr);
    // The probe saw the loading flag off while its data was read, and was told once that loading
    // had finished.
    EXPECT_FALSE(loaded->loadingSeen);
    EXPECT_EQ(loaded->onLoaded, 1);
    EXPECT_TRUE(synth.Listeners().GetLoadedComponents().empty());

    // Every way out restores the flag, a damaged resource's included.
    const std::vector<unsigned char> cut(resource.begin(), resource.begin() + 20);
    CInstCustom broken(1, &synth, nullptr, 0, 0);
    EXPECT_THROW(broken.LoadModuleResourceData(cut.data(), cut.size()), CArchiveException);
    EXPECT_TRUE(synth.Session().IsLoading());
    std::vector<unsigned char> future = resource;
    // Byte 4 is the low byte of the version, so this turns 160 into 200, which the loader must
    // refuse although the record itself is intact.
    future[4] = 200;
    EXPECT_THROW(broken.LoadModuleResourceData(future.data(), future.size()), CArchiveException);
    EXPECT_TRUE(synth.Session().IsLoading());
    synth.Session().SetLoading(false);
}

}  // namespace
