#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SynthDoubles.h"

using Gdiplus::RectF;
using qm::test::ScopedPreference;
using Size = std::pair<int, int>;

namespace {

constexpr float kZoom = 8;

// A module whose shift and pin the test can read and set.
class SwitchedModule : public CInstCustom {
public:
    SwitchedModule(CSynth* synth, CInstCustom* parent, WORD x, WORD y) : CInstCustom(1, synth, parent, x, y) {}
    int ShiftX() const { return m_shiftX; }
    int ShiftY() const { return m_shiftY; }
    void Pin() { m_propertiesPinned = 1; }
};

// A component with a property panel, counting what reaches it.
class PanelOwner : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool HasPropertiesPanel() override { return true; }
    void CreatePanelModule() override { ++created; }
    void DeletePanelModule() override { ++deleted; }
    void RefreshPanel() override { ++refreshed; }
    int created = 0, deleted = 0, refreshed = 0;
};

// A module at (20, 10) in a root shown at zoom 8, in an engine with a schematic window whose
// selection is the module's body in pixels (the window shows the root from its origin).
struct Switching {
    explicit Switching(WORD x = 20, WORD y = 10) {
        root->SetZoom(kZoom);
        synth.Window().SetSchematicWindow(&window);
        module = static_cast<SwitchedModule*>(
            root->GetContents().AddComponent(std::make_unique<SwitchedModule>(&synth, root, x, y)));
        window.selectionRect = [this](bool withLinks) {
            if (withLinks) steps.push_back({module->GetWidth(), module->GetHeight()});
            positions.push_back({module->GetX(), module->GetY()});
            return RectF((float(module->GetX()) - 1) * kZoom, float(module->GetY()) * kZoom,
                         float(module->GetWidth()) * kZoom, float(module->GetHeight()) * kZoom);
        };
    }
    ~Switching() { synth.Window().SetSchematicWindow(nullptr); }
    CInstModuleGui* Gui(std::int16_t type, float width, float height) {
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(type, &synth, module, 2, 2)));
        gui->m_width = width;
        gui->m_height = height;
        return gui;
    }
    // A front panel, switched off again without animation, so the module starts plain.
    CInstModuleGui* PlainWithFrontPanel(float width, float height) {
        CInstModuleGui* gui = Gui(CInstModuleGui::kFrontPanelTypeId, width, height);
        {
            ScopedPreference<bool> still(&CPreferences::m_animateModules, false);
            module->ToggleMinimized();
        }
        steps.clear();
        positions.clear();
        return gui;
    }

    qm::test::ScopedRunMode editor{0};
    ScopedPreference<bool> animate{&CPreferences::m_animateModules, true};
    ScopedPreference<std::int32_t> speed{&CPreferences::m_moduleAnimationSpeed, 3};
    ScopedPreference<bool> autoClose{&CPreferences::m_autoCloseProperties, true};
    CSynth synth;
    FakeSchematicWindow window;
    CInstCustom* root = synth.GetRootModule();
    SwitchedModule* module = nullptr;
    // The displayed size at every query of the selection with links, the position at every query.
    std::vector<Size> steps;
    std::vector<std::pair<int, int>> positions;
};

TEST(ModulePanelSwitching, OpeningAFrontPanelGrowsTheWidthThenTheHeightRepaintingEachStep) {
    Switching s;
    CInstModuleGui* gui = s.PlainWithFrontPanel(20, 8);
    ASSERT_EQ(s.module->GetDisplayedPanel(), nullptr);
    ASSERT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(6, 3));
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), gui);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), gui);
    // Step 3 (the area factor 160 / 400 is 0): the size before, then after each of seven steps.
    const std::vector<Size> expected{{6, 3}, {9, 3}, {12, 3}, {15, 3}, {18, 3}, {20, 3}, {20, 6}, {20, 8}};
    EXPECT_EQ(s.steps, expected);
    ASSERT_EQ(s.window.redrawnRects.size(), 7u);
    // The union of the body before and after the first step, rounded, 4 pixels more around.
    const Gdiplus::Rect first = s.window.redrawnRects[0];
    EXPECT_EQ(first.X, 19 * 8 - 4);
    EXPECT_EQ(first.Y, 80 - 4);
    EXPECT_EQ(first.Width, 9 * 8 + 8);
    EXPECT_EQ(first.Height, 3 * 8 + 8);
    EXPECT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(20, 8));
    EXPECT_EQ(s.module->GetX(), 20);

    // Closing shrinks it back the same way.
    s.steps.clear();
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), nullptr);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), nullptr);
    EXPECT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(6, 3));
    EXPECT_EQ(s.steps.back(), Size(6, 3));
}

TEST(ModulePanelSwitching, ALargePanelMovesByTheSpeedTimesItsAreaFactor) {
    Switching s;
    s.PlainWithFrontPanel(60, 40);
    s.module->ToggleMinimized();
    // Area 2400 gives factor 6: 18 units a step.
    const std::vector<Size> expected{{6, 3}, {24, 3}, {42, 3}, {60, 3}, {60, 21}, {60, 39}, {60, 40}};
    EXPECT_EQ(s.steps, expected);
    EXPECT_EQ(s.window.redrawnRects.size(), 6u);
}

TEST(ModulePanelSwitching, WithoutAnimationOrWithoutAWindowThePanelJustChanges) {
    for (bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow);
        Switching s;
        CInstModuleGui* gui = s.PlainWithFrontPanel(20, 8);
        ScopedPreference<bool> still(&CPreferences::m_animateModules, !withWindow);
        if (!withWindow) s.synth.Window().SetSchematicWindow(nullptr);
        s.module->ToggleMinimized();
        EXPECT_EQ(s.module->GetDisplayedPanel(), gui);
        EXPECT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(20, 8));
        EXPECT_TRUE(s.window.redrawnRects.empty());
        EXPECT_TRUE(s.window.selectionQueries.empty());
    }
}

TEST(ModulePanelSwitching, FrontPanelToggleChoosesAndRemembersThePanel) {
    Switching s;
    ScopedPreference<bool> still(&CPreferences::m_animateModules, false);
    // No front panel at all: stays plain, nothing remembered.
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), nullptr);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), nullptr);

    CInstModuleGui* properties = s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
    CInstModuleGui* front = s.Gui(CInstModuleGui::kFrontPanelTypeId, 10, 4);
    ASSERT_EQ(s.module->GetDisplayedPanel(), front);
    s.module->ToggleProperties();
    EXPECT_EQ(s.module->GetDisplayedPanel(), properties);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), front);
    // From properties the front panel comes back.
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), front);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), front);
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), nullptr);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), nullptr);
    // Properties without a remembered front panel return to the plain module.
    s.module->ToggleProperties();
    EXPECT_EQ(s.module->GetDisplayedPanel(), properties);
    s.module->ToggleProperties();
    EXPECT_EQ(s.module->GetDisplayedPanel(), nullptr);
}

TEST(ModulePanelSwitching, MinimizeFromPropertiesShowsTheFrontPanelRememberedBehindThem) {
    Switching s;
    ScopedPreference<bool> still(&CPreferences::m_animateModules, false);
    CInstModuleGui* properties = s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
    CInstModuleGui* first = s.Gui(CInstModuleGui::kFrontPanelTypeId, 10, 4);
    CInstModuleGui* second = s.Gui(CInstModuleGui::kFrontPanelTypeId, 12, 6);
    ASSERT_EQ(s.module->GetDisplayedPanel(), second);
    s.module->ToggleProperties();
    ASSERT_EQ(s.module->GetDisplayedPanel(), properties);
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), second);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), second);
    EXPECT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(12, 6));

    // Properties over the plain module: nothing is remembered, the first front panel shows.
    s.module->ToggleMinimized();
    ASSERT_EQ(s.module->GetDisplayedPanel(), nullptr);
    s.module->ToggleProperties();
    ASSERT_EQ(s.module->GetDisplayedPanel(), properties);
    ASSERT_EQ(s.module->GetRememberedFrontPanel(), nullptr);
    s.module->ToggleMinimized();
    EXPECT_EQ(s.module->GetDisplayedPanel(), first);
    EXPECT_EQ(s.module->GetRememberedFrontPanel(), first);
}

TEST(ModulePanelSwitching, PropertiesBuildRefreshAndDropThePropertyPanelsInsideAndAlwaysUnpin) {
    Switching s;
    ScopedPreference<bool> still(&CPreferences::m_animateModules, false);
    s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
    auto* owner = static_cast<PanelOwner*>(
        s.module->GetContents().AddComponent(std::make_unique<PanelOwner>(&s.synth, s.module)));
    auto* inner = static_cast<CInstCustom*>(
        s.module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &s.synth, s.module, 4, 4)));
    auto* deep = static_cast<PanelOwner*>(
        inner->GetContents().AddComponent(std::make_unique<PanelOwner>(&s.synth, inner)));

    s.module->Pin();
    s.module->ToggleProperties();
    EXPECT_FALSE(s.module->IsPropertiesPinned());
    EXPECT_TRUE(s.module->IsShowingProperties());
    EXPECT_EQ(owner->created, 1);
    EXPECT_EQ(owner->refreshed, 1);
    EXPECT_EQ(deep->refreshed, 1);

    s.module->Pin();
    s.module->ToggleProperties();
    EXPECT_FALSE(s.module->IsPropertiesPinned());
    EXPECT_EQ(owner->deleted, 1);
    EXPECT_EQ(owner->refreshed, 1);

    // After loading, a shown properties panel refreshes the panels again.
    s.module->ToggleProperties();
    s.module->OnLoaded();
    EXPECT_EQ(owner->refreshed, 3);
    EXPECT_EQ(deep->refreshed, 3);
}

TEST(ModulePanelSwitching, AGrowingPropertiesPanelPastTheRightEdgeMovesTheModuleLeftAndBack) {
    Switching s;
    s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
    // After the first width step (9 units) the body ends at 19 * 8 + 72 = 224: 25 beyond 199.
    s.window.clientRect = RECT{0, 0, 199, 1000};
    s.module->ToggleProperties();
    // The position at each query; those without links follow each step's resize.
    std::vector<int> xs;
    for (const auto& [x, y] : s.positions) xs.push_back(x);
    ASSERT_GE(xs.size(), 4u);
    EXPECT_EQ(xs[0], 20);
    EXPECT_EQ(xs[2], 16);  // 25 / 8 = 3, plus 1
    const int shifted = s.module->GetX();
    EXPECT_EQ(20 - shifted, s.module->ShiftX());
    EXPECT_EQ(s.module->ShiftY(), 0);

    // Closing moves back at most one step (3) per width step until the shift is spent.
    s.positions.clear();
    s.module->ToggleProperties();
    EXPECT_EQ(s.module->GetX(), 20);
    EXPECT_EQ(s.module->ShiftX(), 0);
    int previous = shifted;
    for (const auto& [x, y] : s.positions) {
        EXPECT_LE(x - previous, 3);
        EXPECT_GE(x, previous);
        previous = x;
    }
}

TEST(ModulePanelSwitching, TheModuleNeverMovesToTheEdgeAndItsShiftStopsAtOneByte) {
    {
        Switching s(4, 10);
        s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
        // 25 beyond after the first step asks for 4: that would reach x 0.
        s.window.clientRect = RECT{0, 0, 3 * 8 + 72 - 25, 1000};
        s.module->ToggleProperties();
        EXPECT_GT(s.module->GetX(), 0);
        EXPECT_EQ(4 - s.module->GetX(), s.module->ShiftX());
    }
    {
        Switching s(1000, 10);
        s.Gui(CInstModuleGui::kPropertiesPanelTypeId, 20, 8);
        s.window.clientRect = RECT{0, 0, 0, 1000};
        s.module->ToggleProperties();
        // Asked for over a thousand units, the module moves by what one byte can bring back.
        EXPECT_EQ(s.module->GetX(), 1000 - 255);
        EXPECT_EQ(s.module->ShiftX(), 255);
    }
}

TEST(ModulePanelSwitching, ANonPositiveSpeedStillArrives) {
    Switching s;
    ScopedPreference<std::int32_t> stalled(&CPreferences::m_moduleAnimationSpeed, 0);
    s.PlainWithFrontPanel(10, 4);
    s.module->ToggleMinimized();
    EXPECT_EQ(Size(s.module->GetWidth(), s.module->GetHeight()), Size(10, 4));
    EXPECT_EQ(s.window.redrawnRects.size(), 5u);  // widths 7 to 10, height 4
}

}  // namespace
