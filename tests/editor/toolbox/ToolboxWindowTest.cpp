// The toolbox model attached to a schematic window: both sides' pointers, what may be inserted
// where, the "System" modules the window places, the selection's kinds, the menus' lists and
// "Add to Toolbox" into the user's library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ComponentCreation.h"
#include "editor/CModule.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "support/CapturingMessageSink.h"
#include "support/EditingWindowRig.h"
#include "support/TempFolder.h"
#include "support/ScopedPreference.h"
#include "support/ToolboxDoubles.h"
#include "support/ToolboxLibrary.h"

namespace {

using qm::test::EditableComponent;
using qm::test::EditingWindowRig;
using qm::test::TempFolder;
using qm::test::WriteModuleFile;

CString Sys(const std::string& path) { return CString(path.c_str()); }

// Adds up the pauses the model asks for without waiting for them. SetUp sets the sum back to 0, so
// it counts for one test only.
DWORD PausedMs = 0;
void CountPause(DWORD ms) { PausedMs += ms; }

// Types refused in the top module.
constexpr std::int16_t kRefusedAtRoot[] = {2, 3, 4, 5, 23, 24, 60, 61, 73, 74, 75, 76, 80, 81, 82, 83, 91, 92, 112,
                                          113, 114, 115, 122, 123, 135, 136, 138, 139, 419};

class ToolboxWindowTest : public EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        PausedMs = 0;
        model.SetPause(&CountPause);
    }
    // The root module's contents take ownership of the new module. The returned pointer is for
    // looking only and stays valid as long as the module remains in there.
    CInstCustom* AddModule(int x, int y, const char* label) {
        auto* module = static_cast<CInstCustom*>(
            Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), x, y)));
        module->SetLabel(label);
        return module;
    }
    // Takes a position in the catalogue, as returned by FindItemByTypeId, not a type id. The
    // caller has to rule out -1 first.
    CGOToolboxItem* CatalogueItem(int position) { return model.GetItems()[std::size_t(position)].get(); }

    // Belongs to the derived fixture, so it is destroyed before the rig's window. The window must
    // therefore forget a model that goes first, which the attaching test checks.
    ToolboxModel model;
};

TEST_F(ToolboxWindowTest, AttachingReachesBothSidesAndWhicheverGoesFirstLeavesNoPointer) {
    window.SetToolboxModel(&model);
    EXPECT_EQ(model.GetSchematicWindow(), &window);
    EXPECT_EQ(window.GetToolboxModel(), &model);

    {
        // Here the link is made from the model's side. The model moves from one window to the
        // other, and at the end of the block the new window is destroyed while still attached.
        CSchematicWnd other;
        model.SetSchematicWindow(&other);
        EXPECT_EQ(other.GetToolboxModel(), &model);
        EXPECT_EQ(window.GetToolboxModel(), nullptr) << "the window left is told";
    }
    EXPECT_EQ(model.GetSchematicWindow(), nullptr) << "the window went first";

    {
        // The reverse order: the model is destroyed while the window still holds it.
        ToolboxModel shortLived;
        window.SetToolboxModel(&shortLived);
        EXPECT_EQ(shortLived.GetSchematicWindow(), &window);
    }
    EXPECT_EQ(window.GetToolboxModel(), nullptr) << "the model went first";
}

TEST_F(ToolboxWindowTest, ItemsMayBeInsertedAsTheShownModuleAllows) {
    model.LoadCatalogue({});
    int refused = -1;
    // Takes the first refused type that the catalogue lists, since not each of them needs to have
    // a toolbox item.
    for (std::int16_t type : kRefusedAtRoot)
        if ((refused = model.FindItemByTypeId(type)) >= 0) break;
    ASSERT_GE(refused, 0);
    const int plain = model.FindItemByTypeId(CatalogueItem(0)->GetTypeId());
    ASSERT_NE(plain, refused);

    // Without a window there is no module to insert into, so even an item that is allowed later is
    // refused and disabled.
    EXPECT_FALSE(model.CanInsertItem(*CatalogueItem(plain))) << "no window";
    EXPECT_TRUE(CatalogueItem(plain)->IsDisabled());
    window.SetToolboxModel(&model);
    EXPECT_TRUE(model.CanInsertItem(*CatalogueItem(plain)));
    EXPECT_FALSE(CatalogueItem(plain)->IsDisabled());
    EXPECT_FALSE(model.CanInsertItem(*CatalogueItem(refused)));
    EXPECT_TRUE(CatalogueItem(refused)->IsDisabled()) << "drawn hatched";

    // The schematic menu's second list: the favourites that may go here, in catalogue order.
    CatalogueItem(refused)->GetFavoriteButton().SetPressed(true);
    CatalogueItem(plain)->GetFavoriteButton().SetPressed(true);
    EXPECT_EQ(model.GetMenuItems(1), std::vector<const CGOToolboxItem*>{CatalogueItem(plain)});
    EXPECT_TRUE(model.GetMenuItems(0).empty()) << "nothing used yet";
    // A list number that does not exist gives an empty list, not an error.
    EXPECT_TRUE(model.GetMenuItems(7).empty());
}

TEST_F(ToolboxWindowTest, TheWindowPlacesSystemModulesFoundByCaption) {
    TempFolder app;
    // Set before GetAppModulesFolder is called, because the folder to load is found from it. The
    // last line of the test clears it again.
    SetApplicationFolder(Sys(app.Path()));
    WriteModuleFile(app.Path() + "/Modules/System/Readout.hom", {"Mono Readout"});
    WriteModuleFile(app.Path() + "/Modules/Maths/Counter.hom", {"Trigger Counter"});
    model.LoadCatalogue({GetAppModulesFolder()});
    window.SetToolboxModel(&model);

    const std::size_t before = Root().GetContents().GetComponentCount();
    // A negative type stands for a module of the System library that is looked up by its caption;
    // -6 leads to "Mono Readout", whatever its file is called.
    const InstHandle readout = window.GetInsertion().InsertComponentAt(Gdiplus::PointF(80, 80), -6);
    EXPECT_TRUE(readout.IsEnterableModule());
    EXPECT_EQ(Root().GetContents().GetComponentCount(), before + 1);
    // The caption of the file in Maths would fit, but the lookup is limited to the System library,
    // so the handle comes back empty.
    EXPECT_TRUE(window.GetInsertion().InsertComponentAt(Gdiplus::PointF(80, 80), -9).IsEmpty())
        << "a \"Trigger Counter\" outside the System library is not one";
    SetApplicationFolder(CString());
}

TEST_F(ToolboxWindowTest, TheSelectionsKindsStandInForTheCatalogueUntilCleared) {
    model.LoadCatalogue({});
    window.SetToolboxModel(&model);
    model.ApplyFilter(true);
    const std::size_t catalogueShown = model.GetList().GetItems().size();
    // The selection has at most two kinds, so a catalogue list longer than that cannot be mistaken
    // for the list of the selection.
    ASSERT_GT(catalogueShown, 2u);

    CInstCustom* module = AddModule(10, 10, "");
    EditableComponent* pins = Add(40, 10);
    Select({module, pins});
    window.GetKeys().ToggleSelectionToolboxItems();
    ASSERT_TRUE(model.IsShowingSelectionItems());
    // The module counts as one kind, and the pins component as another only if the toolbox can
    // create its type.
    const std::size_t kinds = 1 + (CreateComponentForToolbox(kPinsType) ? 1 : 0);
    ASSERT_EQ(model.GetSelectionItems().size(), kinds);
    EXPECT_EQ(model.GetList().GetItems().size(), kinds) << "the window reset the filter";
    const CGOToolboxItem& moduleItem = *model.GetSelectionItems()[0];
    EXPECT_STREQ(moduleItem.GetCaption(), "") << "only Add to Toolbox names an unlabelled module";
    EXPECT_TRUE(GetToolboxModule(moduleItem)->IsPinned());
    EXPECT_NE(GetToolboxModule(moduleItem)->GetModule(), nullptr) << "a copy of the module";

    // The same command switches back, and the list must show the full catalogue again without a
    // further ApplyFilter.
    window.GetKeys().ToggleSelectionToolboxItems();
    EXPECT_FALSE(model.IsShowingSelectionItems());
    EXPECT_EQ(model.GetList().GetItems().size(), catalogueShown);
}

TEST_F(ToolboxWindowTest, AddToToolboxMakesOneItemPerModuleAndSavesItIntoUser) {
    model.LoadCatalogue({});
    window.SetToolboxModel(&model);
    const std::size_t before = model.GetItems().size();
    EditableComponent* a = Add(10, 10);
    CInstCustom* module = AddModule(30, 10, "");
    EditableComponent* b = Add(60, 10);
    ToolboxFilter& filter = model.GetFilter();
    // The fields start with values that would hide the new module, so the checks below show that
    // adding it resets them. The tags are the exception: they are kept, and the new module
    // receives them.
    filter.text = "x";
    filter.connectorTypes = {2};
    filter.kindMask = kToolboxPanelModule;
    filter.tags = {"Mine"};

    CapturingMessageSink sink;
    // Components that are not modules are passed over, so three arguments add only one item.
    model.AddModules({a, module, b});
    // CountPause collects what the model asked for, so the waiting time can be checked without
    // spending it.
    EXPECT_GE(PausedMs, 750u);
    ASSERT_EQ(model.GetItems().size(), before + 1);
    CGOToolboxItem& added = *model.GetItems().back();
    // The module has no label, so it gets this default name, which also becomes the name of its
    // file.
    EXPECT_STREQ(added.GetCaption(), "New Module");
    EXPECT_EQ(added.GetTags(), std::vector<CString>{"Mine"});
    EXPECT_TRUE(filter.text.IsEmpty());
    EXPECT_TRUE(filter.connectorTypes.empty());
    EXPECT_EQ(filter.kindMask, 0);
    EXPECT_EQ(filter.tags, std::vector<CString>{"Mine"});
    EXPECT_EQ(model.GetList().GetCurrentItem(), &added);
    EXPECT_FALSE(GetToolboxModule(added)->IsPinned());

    const CString path = GetToolboxModule(added)->GetPath();
    EXPECT_EQ(path, GetUserModulesFolder() + "\\User\\New Module.hom");
    EXPECT_TRUE(std::filesystem::is_regular_file(qm::ToNativePath(path)));
    // Reads the file back into a separate module, which shows that the name and the tags were
    // written to disk and not only set on the item.
    CModule reread;
    std::int16_t version = 0;
    ASSERT_TRUE(reread.Load(path, true, version));
    EXPECT_STREQ(reread.GetName(), "New Module");
    EXPECT_EQ(reread.GetTags(), std::vector<CString>{"Mine"});
    EXPECT_EQ(model.FindSystemModuleItem("New Module"), nullptr);
    EXPECT_TRUE(sink.MessageBoxes().empty());
    // The tag files were written from the catalogue: "Mine" lists the new module.
    const std::string tagFile = qm::ToNativePath(GetTagsFolder() + "\\Mine.tag");
    std::ifstream in(tagFile, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(path.GetString()), std::string::npos);
    // These folders are not temporary ones that clean up after themselves, so the test removes
    // what it wrote.
    std::filesystem::remove_all(qm::ToNativePath(GetTagsFolder()));
    std::filesystem::remove(qm::ToNativePath(path));
}

TEST_F(ToolboxWindowTest, AModuleThatCannotBeSavedIsReportedAndStaysListed) {
    model.LoadCatalogue({});
    const std::string user = qm::ToNativePath(GetUserModulesFolder() + "\\User");
    // A plain file is put where the "User" folder belongs, so the folder cannot be created and the
    // save has to fail. An existing folder must go first, and the parent must exist for the file
    // to be written.
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(std::filesystem::path(user).parent_path());
    std::ofstream(user) << "a file where the folder should be";

    CapturingMessageSink sink;
    model.AddModules({AddModule(10, 10, "Keep")});
    // The blocking file is removed before the checks, so that a failed ASSERT does not leave it
    // behind for other tests.
    std::filesystem::remove(user);

    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_GE(sink.MessageBoxes()[0].text.Find("\"Keep\""), 0) << sink.MessageBoxes()[0].text.GetString();
    EXPECT_STREQ(model.GetItems().back()->GetCaption(), "Keep");
    // An empty path tells a module that is only listed from one that has a file.
    EXPECT_TRUE(GetToolboxModule(*model.GetItems().back())->GetPath().IsEmpty());
}

// Dragging an item from the list into the schematic window: the toolbox beside the schematic's
// right part, the list below the search box only (no tag bar, no filter pane).
class ToolboxDragTest : public ToolboxWindowTest {
protected:
    // Not among the types refused in the top module, so it may be dropped there.
    static constexpr std::int16_t kPrimitiveType = 42;
    void SetUp() override {
        ToolboxWindowTest::SetUp();
        auto entry = std::make_unique<qm::test::FakeModuleEntry>();
        entry->name = "Mono Add";
        // Kept before the entry is moved into its item. The item owns the entry, so this pointer
        // is good only while the catalogue holds that item.
        module = entry.get();
        std::vector<std::unique_ptr<CGOToolboxItem>> items;
        items.push_back(std::make_unique<CGOToolboxItem>(&model, std::move(entry)));
        items.push_back(std::make_unique<CGOToolboxItem>(&model, CreateComponentForToolbox(kPrimitiveType)));
        model.ReplaceCatalogue(std::move(items));
        window.SetToolboxModel(&model);
        // The toolbox covers x from 300 to 400 in the host window; Drag relies on this 300 when it
        // converts points.
        ASSERT_TRUE(model.Create(host, RECT{300, 0, 400, 300}));
        model.ApplyFilter(true);
    }
    // Pressed on the item, moved past the drag threshold and released at the host point.
    void Drag(const CGOToolboxItem* item, POINT releaseInHost) {
        ToolboxWnd& list = model.GetList();
        const RECT at = list.GetPlacement();
        const Gdiplus::RectF r = item->GetRect();
        const int x = 20, y = int(r.Y + r.Height / 2);
        // Mouse messages carry coordinates of the list, so the toolbox's left edge and the list's
        // own offset are taken off. With the list at (0, 39), the host point (100, 45) becomes
        // (-200, 6), which is left of the toolbox.
        const POINT release{releaseInHost.x - 300 - at.left, releaseInHost.y - at.top};
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
        // Ten pixels are enough to pass the threshold and start the drag; the next move carries it
        // to the release point.
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(x - 10, y));
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(release.x, release.y));
        list.SendMessage(WM_LBUTTONUP, 0, MakePointParam(release.x, release.y));
    }
    // Searches the list as filtered, not the catalogue, and gives a null pointer when the caption
    // is not shown.
    CGOToolboxItem* Listed(const char* caption) {
        for (CGOToolboxItem* item : model.GetList().GetItems())
            if (item->GetCaption() == caption) return item;
        return nullptr;
    }

    // Both bars are off before SetUp creates the panes, so the list starts right under the search
    // box and nothing else shifts the drag points.
    qm::test::ScopedPreference<bool> noTagBar{&CPreferences::m_showTagBar, false};
    qm::test::ScopedPreference<bool> noFilterPane{&CPreferences::m_showFilterPane, false};
    qm::test::FakeModuleEntry* module = nullptr;
};

TEST_F(ToolboxDragTest, AModuleDroppedOnTheSchematicIsPlacedAtTheReleasePointAsOneDrop) {
    const RECT list = model.GetList().GetPlacement();
    ASSERT_TRUE(list.left == 0 && list.top == 39 && list.right == 100) << "the list under the search box";
    CGOToolboxItem* item = Listed("Mono Add");
    ASSERT_NE(item, nullptr);
    const std::size_t before = Root().GetContents().GetComponentCount();
    Drag(item, POINT{100, 45});
    // The fake entry records where it was asked to place its module, which gives the point in
    // pixels before it is turned into grid units.
    ASSERT_EQ(module->instantiatedAt.size(), 1u);
    EXPECT_FLOAT_EQ(module->instantiatedAt[0].X, 100);
    EXPECT_FLOAT_EQ(module->instantiatedAt[0].Y, 45);
    ASSERT_EQ(Root().GetContents().GetComponentCount(), before + 1);
    // New components are appended, so the count from before is the index of the one just placed.
    CInst* placed = Root().GetContents().GetComponents()[before].get();
    // One grid unit is 8 pixels: 100 / 8 = 12.5, rounded up to 13.
    EXPECT_EQ(placed->GetX(), 13);
    EXPECT_EQ(placed->GetY(), 6) << "45 / 8 rounded";
    EXPECT_EQ(Names(), std::vector<std::string>{"DropItems"});
    ASSERT_FALSE(model.GetRecentItems().empty());
    EXPECT_EQ(model.GetRecentItems().front(), item);
}

TEST_F(ToolboxDragTest, APrimitiveIsPlacedAndAReleaseOverTheToolboxOrWithoutADragPlacesNothing) {
    // The list holds just two items, so whichever end is not "Mono Add" is the primitive. This
    // does not depend on how the list sorts them.
    CGOToolboxItem* primitive = model.GetList().GetItems().back() == Listed("Mono Add") ? model.GetList().GetItems().front()
                                                                                          : model.GetList().GetItems().back();
    const std::size_t before = Root().GetContents().GetComponentCount();
    Drag(primitive, POINT{160, 80});
    ASSERT_EQ(Root().GetContents().GetComponentCount(), before + 1);
    EXPECT_EQ(Root().GetContents().GetComponents()[before].get()->GetTypeId(), kPrimitiveType);

    // Forgets the first drop, so the check for an empty record below covers only the two gestures
    // that must place nothing.
    recorded.clear();
    Drag(Listed("Mono Add"), POINT{350, 200});
    EXPECT_TRUE(module->instantiatedAt.empty()) << "released over the toolbox";

    // A press and release without moving only picks the item.
    ToolboxWnd& list = model.GetList();
    const Gdiplus::RectF r = Listed("Mono Add")->GetRect();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(20, int(r.Y + 5)));
    // One pixel of movement stays below the drag threshold, so the release counts as a click and
    // only makes the item current.
    list.SendMessage(WM_LBUTTONUP, 0, MakePointParam(21, int(r.Y + 5)));
    EXPECT_TRUE(module->instantiatedAt.empty());
    EXPECT_EQ(list.GetCurrentItem(), Listed("Mono Add"));
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(Root().GetContents().GetComponentCount(), before + 1);
}

TEST_F(ToolboxDragTest, AMenuEntryIsPlacedAtTheInsertionPointOfTheSchematicMenu) {
    // This local item hides the fixture's member of the same name; the fake entry is reached
    // through this->module further down.
    CGOToolboxItem* module = Listed("Mono Add");
    CGOToolboxItem* primitive = model.GetItems()[1].get();
    // Fills the two menu lists with one item each: list 0 holds the recently used items and list 1
    // the favourites.
    model.AddRecentItems({module});
    primitive->GetFavoriteButton().SetPressed(true);
    // Menu entries have no release point of their own, so they go where the schematic's modifier
    // remembers the insertion point.
    window.GetModifier().SetInsertionPoint(Gdiplus::PointF(100, 45));

    const std::size_t before = Root().GetContents().GetComponentCount();
    // The arguments are the list and the position in it. Both bad requests return an empty handle
    // and must leave no record behind.
    EXPECT_TRUE(model.InsertMenuItem(0, 1).IsEmpty()) << "past the end of the list";
    EXPECT_TRUE(model.InsertMenuItem(2, 0).IsEmpty()) << "no such list";
    EXPECT_TRUE(recorded.empty());

    ASSERT_FALSE(model.InsertMenuItem(0, 0).IsEmpty());
    ASSERT_EQ(this->module->instantiatedAt.size(), 1u);
    EXPECT_FLOAT_EQ(this->module->instantiatedAt[0].X, 100);
    EXPECT_FLOAT_EQ(this->module->instantiatedAt[0].Y, 45);

    ASSERT_FALSE(model.InsertMenuItem(1, 0).IsEmpty()) << "the favourite";
    ASSERT_EQ(Root().GetContents().GetComponentCount(), before + 2);
    EXPECT_EQ(Root().GetContents().GetComponents()[before + 1]->GetTypeId(), kPrimitiveType);
    // Each insertion is recorded as a drop of its own, under the same name as one made by
    // dragging.
    EXPECT_EQ(Names(), (std::vector<std::string>{"DropItems", "DropItems"}));
}

}  // namespace
