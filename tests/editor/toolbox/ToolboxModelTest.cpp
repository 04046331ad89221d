/*
 * Exercises the toolbox model without creating its panes, from loading a catalogue to filtering,
 * ranking and looking up its items. Module files are written to disk, LoadCatalogue turns them and
 * the creatable primitives into items, a test edits the filter in place, and ApplyFilter fills the
 * list whose captions, scores and current item are then checked. Loading therefore comes before
 * filtering, and filtering before reading the list. The later tests share a DirectoryWatcherSet
 * with the model, so that files changed on disk reach the items at the next ApplyFilter, while the
 * model's own saves stay out of the reports.
 */
#include "editor/toolbox/ToolboxModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/SymbolTable.h"
#include "core/CPreferences.h"
#include "core/DirectoryWatcherSet.h"
#include "editor/CModule.h"
#include "platform/FileUtils.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/ModulePorts.h"
#include "support/ToolboxLibrary.h"

namespace {

using qm::test::ModuleFileFields;
using qm::test::ScopedPreference;
using qm::test::TempFolder;
using qm::test::WriteModuleFile;

CString Sys(const std::string& path) { return CString(path.c_str()); }

// Captions keep the order of the list, so comparing the result with a vector checks the ranking as
// well as the contents.
std::vector<std::string> Captions(const std::vector<CGOToolboxItem*>& items) {
    std::vector<std::string> captions;
    for (const CGOToolboxItem* item : items) captions.emplace_back(item->GetCaption().GetString());
    return captions;
}

// A library of module files with the given fields, and a model over it showing only modules.
class ModuleLibraryModel : public ::testing::Test {
protected:
    // The kind mask is set after loading and hides the primitives, so the tests see only the files
    // they wrote. Nothing is listed yet; that takes a call to Search.
    void Load(const std::vector<ModuleFileFields>& files) {
        int n = 0;
        // Files are named 0.hom, 1.hom and so on, so the captions the tests expect can come only
        // from the fields inside the files.
        for (const ModuleFileFields& fields : files) WriteModuleFile(library.Path() + "/" + std::to_string(n++) + ".hom", fields);
        model.LoadCatalogue({Sys(library.Path())});
        model.GetFilter().kindMask = kToolboxModule | kToolboxPanelModule;
    }
    // Changes only the text of the model's live filter and refills the list. Other filter fields,
    // such as the kind mask from Load, carry over from one search to the next.
    std::vector<std::string> Search(const char* text) {
        model.GetFilter().text = text;
        model.ApplyFilter(true);
        return Captions(model.GetList().GetItems());
    }
    // Looks through the listed items only, so the score is that of the latest Search, and -1 means
    // the caption was not listed. The const_cast lets this const helper reach the list of the
    // const model.
    int ScoreOf(const char* caption) const {
        for (const CGOToolboxItem* item : const_cast<ToolboxModel&>(model).GetList().GetItems())
            if (item->GetCaption() == caption) return item->GetMatchScore();
        return -1;
    }

    // Declared before the model, so the folder is destroyed after it.
    TempFolder library;
    ToolboxModel model;
};

TEST_F(ModuleLibraryModel, CaptionMatchesRankByTheirScores) {
    Load({{"Mono Add"}, {"Addition"}, {"Add"}, {"Mono Readout", "mono add"}, {"Sine", "makes a mono add wave"}});
    // "Mono Readout" and "Sine" hold the word only in their help text ("Readout" has no "add" in
    // it), which puts them after the three caption matches.
    EXPECT_EQ(Search("add"), (std::vector<std::string>{"Add", "Addition", "Mono Add", "Mono Readout", "Sine"}));
    EXPECT_EQ(ScoreOf("Add"), 800664);
    EXPECT_EQ(ScoreOf("Addition"), 656);
    EXPECT_EQ(ScoreOf("Mono Add"), 264);
    EXPECT_EQ(ScoreOf("Sine"), 1) << "a help-text match scores the word count";

    // "Mono Readout" holds "mono" but not "add": no fallback on its help text.
    EXPECT_EQ(Search("MONO add"), (std::vector<std::string>{"Mono Add", "Sine"}));
    // Scores of several words add up: 264 is what "add" alone gave this caption above, and "mono"
    // adds 996.
    EXPECT_EQ(ScoreOf("Mono Add"), 996 + 264);
    EXPECT_EQ(ScoreOf("Sine"), 2);
    // The order of the words does not matter. The help text of "Sine" has "mono" before "wave" and
    // is still the one match.
    EXPECT_TRUE(Search("wave mono").size() == 1);
    EXPECT_TRUE(Search("nowhere").empty());
}

TEST_F(ModuleLibraryModel, AnEmptySearchListsEveryItemByCaptionIgnoringCase) {
    Load({{"beta"}, {"Gamma"}, {"alpine"}, {"Alpha"}, {"\xC4rger"}, {"zeta"}});
    // Plain byte order would give "Alpha", "Gamma", "alpine", and so on. The accented capital
    // comes after "zeta" here, not beside the letter A.
    EXPECT_EQ(Search(""), (std::vector<std::string>{"Alpha", "alpine", "beta", "Gamma", "zeta", "\xC4rger"}));
    // 0xE4 is the small form of 0xC4 in Windows-1252. Lower-casing only A to Z would leave the
    // caption's 0xC4 as it is, and the search would miss it.
    EXPECT_EQ(Search("\xE4r"), (std::vector<std::string>{"\xC4rger"})) << "lower-cased over Windows-1252";
    EXPECT_EQ(Search("   "), Search("")) << "blank text is no search";
}

TEST_F(ModuleLibraryModel, TheFirstListedItemBecomesCurrentAndTheScrollStaysWhenAsked) {
    Load({{"Add"}, {"Addition"}});
    Search("add");
    ASSERT_NE(model.GetList().GetCurrentItem(), nullptr);
    // Filtering alone makes the first match current and selects it. No click or SetCurrentItem is
    // involved.
    EXPECT_STREQ(model.GetList().GetCurrentItem()->GetCaption(), "Add");
    EXPECT_EQ(model.GetSelectedItem(), model.GetList().GetCurrentItem());
    EXPECT_EQ(model.GetSelectionCount(), 1);
    // A search without matches has to drop the earlier current item and selection, or both would
    // point at an item that is no longer listed.
    Search("nothing");
    EXPECT_EQ(model.GetList().GetCurrentItem(), nullptr);
    EXPECT_EQ(model.GetSelectionCount(), 0);
    EXPECT_EQ(model.GetList().GetScrollOffset(), 0);
}

TEST_F(ModuleLibraryModel, ClearFilterKeepsTheViewAndEmptiesTheRest) {
    Load({{"Add", "", {}, false, {"Maths"}}, {"Gain", "", {}, true}});
    // A reference to the model's own filter, so the checks below see what ClearFilter did to it.
    // Load has already set a kind mask, which makes the later check for 0 meaningful.
    ToolboxFilter& filter = model.GetFilter();
    filter.text = "add";
    filter.tags = {"Maths"};
    filter.connectorTypes = {3};
    filter.mode = kToolboxFavourites;
    model.ClearFilter();
    EXPECT_TRUE(filter.text.IsEmpty());
    EXPECT_TRUE(filter.tags.empty());
    EXPECT_TRUE(filter.connectorTypes.empty());
    EXPECT_EQ(filter.kindMask, 0);
    // The mode is the view being looked at, not a search condition, so it survives while the text,
    // tags, connector types and kinds are reset.
    EXPECT_EQ(filter.mode, kToolboxFavourites);
}

TEST(ToolboxCatalogue, OneItemPerToolboxTypeAndOnePerReadableModuleFile) {
    TempFolder library;
    WriteModuleFile(library.Path() + "/Maths/One.hom", {"One"});
    // The upper-case extension must be accepted like the lower-case one.
    WriteModuleFile(library.Path() + "/Maths/Two.HOM", {"Two"});
    WriteModuleFile(library.Path() + "/Three.hom", {"Three"});
    std::vector<std::uint8_t> cut = qm::test::ModuleFileBytes({"Cut", "help"});
    cut.resize(12);  // inside the header
    // An unreadable module file gives no item but leaves a trace in the debug output, which is
    // counted at the end.
    qm::test::WriteBytesTo(library.Path() + "/Maths/Cut.hom", cut);
    qm::test::WriteBytesTo(library.Path() + "/notes.txt", {1, 2, 3});
    // Modules under "Deleted Modules" are left out of the catalogue, although the file itself is
    // readable.
    WriteModuleFile(library.Path() + "/Deleted Modules/Gone.hom", {"Gone"});

    // Created before the load so that it captures the messages the load sends.
    CapturingMessageSink sink;
    ToolboxModel model;
    EXPECT_EQ(model.GetList().GetProgress(), 0);
    model.LoadCatalogue({Sys(library.Path())});
    EXPECT_EQ(model.GetList().GetProgress(), 1);

    std::vector<std::string> modules;
    std::vector<int> typeIds;
    // A module entry marks an item read from a file; the remaining items are primitives, known by
    // their type ids.
    for (const auto& item : model.GetItems())
        if (item->GetModuleEntry())
            modules.emplace_back(item->GetCaption().GetString());
        else
            typeIds.push_back(item->GetTypeId());
    // Only the module names are sorted, since the order in which a folder is read is not fixed.
    // The type ids are left as found, so the comparison below also checks that primitives are
    // listed by ascending id.
    std::sort(modules.begin(), modules.end());
    EXPECT_EQ(modules, (std::vector<std::string>{"One", "Three", "Two"}));
    std::vector<int> expected;
    // The expected ids come from the same factory the toolbox items are made with: an id counts
    // when the factory returns a component for it.
    for (int id = 1; id <= 1199; ++id)
        if (CreateComponentForToolbox(std::int16_t(id))) expected.push_back(id);
    EXPECT_EQ(typeIds, expected);
    // Guards against a factory that creates nothing, when two empty lists would compare equal.
    EXPECT_GT(expected.size(), 100u);

    int lines = 0;
    // Adds one for each output naming the file, so a second report of the same file would fail the
    // test too.
    for (const CString& text : sink.DebugOutputs()) lines += text.Find("Cut.hom") >= 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST(ToolboxCatalogue, MissingFoldersGiveOnlyThePrimitives) {
    ToolboxModel model;
    // Neither a folder that does not exist nor an empty path stops the load, and the progress
    // still reaches 1.
    model.LoadCatalogue({"/nonexistent/qm-modules", ""});
    // Without this check the loop below would pass on an empty catalogue.
    EXPECT_FALSE(model.GetItems().empty());
    for (const auto& item : model.GetItems()) EXPECT_EQ(item->GetModuleEntry(), nullptr);
    EXPECT_EQ(model.GetList().GetProgress(), 1);
}

// A person finds a component by its name: every primitive the toolbox lists has one, and a search
// by a name shows that component.
TEST(ToolboxCatalogue, EveryPrimitiveHasANameASearchFinds) {
    ToolboxModel model;
    model.LoadCatalogue({});
    // Gathers the unnamed items into one string, so that a single failure lists them all with type
    // id and class name.
    std::string unnamed;
    for (const auto& item : model.GetItems())
        if (item->GetCaption().IsEmpty())
            unnamed += " " + std::to_string(item->GetTypeId()) + " " + typeid(*item->GetPrototype()).name();
    EXPECT_EQ(unnamed, "") << "listed without a name:" << unnamed;

    const struct {
        const char* search;
        const char* found;
    } cases[] = {
        {"mouse area", "Mouse Area"}, {"left button down", "Mouse Left Button Down"}, {"wheel", "Mouse Wheel"},
        {"fill ellipse", "Fill Ellipse"}, {"draw line", "Draw Line"}, {"font", "Font"},
        {"bitmap file", "Bitmap File"}, {"grid to pixel", "Grid To Pixel"}, {"drag x", "Drag X"},
    };
    // Only the presence of the caption is checked, not its rank, so other components may match the
    // same words.
    for (const auto& c : cases) {
        model.GetFilter().text = c.search;
        model.ApplyFilter(true);
        const std::vector<std::string> shown = Captions(model.GetList().GetItems());
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.found), shown.end()) << c.search << " does not show " << c.found;
    }
}

// The application folder of a test, in the editing run mode.
class ScopedApplicationFolder {
public:
    // The run mode is entered by the member before the folder is set, and on destruction the body
    // clears the folder before that member ends.
    explicit ScopedApplicationFolder(const std::string& folder) : m_editing(0) { SetApplicationFolder(Sys(folder)); }
    ~ScopedApplicationFolder() { SetApplicationFolder(CString()); }
    ScopedApplicationFolder(const ScopedApplicationFolder&) = delete;
    ScopedApplicationFolder& operator=(const ScopedApplicationFolder&) = delete;

private:
    qm::test::ScopedRunMode m_editing;
};

TEST(ToolboxLookups, TypeIdsModulePathsAndSystemModules) {
    TempFolder app;
    // Has to be in place before GetAppModulesFolder is asked for the folder to load. It is
    // declared after the temporary folder, so the setting is cleared before the folder goes.
    const ScopedApplicationFolder appFolder(app.Path());
    WriteModuleFile(app.Path() + "/Modules/System/Readout.hom", {"Mono Readout"});
    WriteModuleFile(app.Path() + "/Modules/Maths/Other.hom", {"Other Readout"});
    ToolboxModel model;
    model.LoadCatalogue({GetAppModulesFolder()});

    // The search goes by caption, not by file name: the file is called Readout.hom.
    const CGOToolboxItem* found = model.FindSystemModuleItem("Mono Readout");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsSystemModule());
    EXPECT_EQ(model.FindSystemModuleItem("mono readout"), nullptr) << "exact, case-sensitive";
    EXPECT_EQ(model.FindSystemModuleItem("Other Readout"), nullptr) << "not in the System library";

    const CString path = GetToolboxModule(*found)->GetPath();
    const int position = model.FindItemByModulePath(path);
    ASSERT_GE(position, 0);
    EXPECT_EQ(model.GetItems()[std::size_t(position)].get(), found);
    // The same path in capitals and with forward slashes must lead to the same position.
    CString upper = path;
    upper.MakeUpper();
    upper.Replace('\\', '/');
    EXPECT_EQ(model.FindItemByModulePath(upper), position) << "ignoring case and separators";
    // The whole path has to match; one extra character is enough for -1.
    EXPECT_EQ(model.FindItemByModulePath(path + "x"), -1);

    const int first = model.FindItemByTypeId(model.GetItems().front()->GetTypeId());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(model.FindItemByTypeId(0), -1) << "no module item counts as a type";
    EXPECT_EQ(model.FindItemByTypeId(-5), -1);
    ToolboxModel empty;
    EXPECT_EQ(empty.FindItemByTypeId(1), -1);
}

TEST(ToolboxLookups, FavouritesInCatalogueOrder) {
    TempFolder library;
    for (const char* name : {"a", "b", "c"}) WriteModuleFile(library.Path() + "/" + name + ".hom", {name});
    ToolboxModel model;
    model.LoadCatalogue({Sys(library.Path())});
    const std::size_t count = model.GetItems().size();
    // The last item is pressed before the first, so the expected order can only come from the
    // catalogue and not from the order of pressing.
    model.GetItems()[count - 1]->GetFavoriteButton().SetPressed(true);
    model.GetItems()[0]->GetFavoriteButton().SetPressed(true);
    std::vector<CGOToolboxItem*> favourites;
    model.CollectFavourites(favourites);
    EXPECT_EQ(favourites, (std::vector<CGOToolboxItem*>{model.GetItems()[0].get(), model.GetItems()[count - 1].get()}));
    EXPECT_TRUE(model.GetMenuItems(1).empty()) << "nothing can be inserted without a schematic window";
    EXPECT_FALSE(model.CanInsertItem(*favourites[0]));
    EXPECT_FALSE(model.IsPointerOverToolbox(POINT{0, 0})) << "no window";
}

// Waits (5 s at most) for the set to hold a path ending in suffix.
bool WaitForChangedPath(DirectoryWatcherSet& watchers, const std::string& suffix) {
    for (int i = 0; i < 1000; ++i) {
        {
            // The lock is held only for this inner block. Sleeping outside it lets the watchers
            // add paths between two looks.
            const auto lock = watchers.LockChangedPaths();
            for (const CString& path : watchers.ChangedPaths()) {
                const std::string text = path.GetString();
                // The length is compared first because the sizes are unsigned: for a path shorter
                // than the suffix the subtraction would wrap and compare would throw.
                if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Tests here use watchedModel, not the inherited model, which knows nothing of the watchers. The
// set is declared before the model that holds a pointer to it, and so outlives it.
class WatchedLibrary : public ModuleLibraryModel {
protected:
    void SetUp() override {
        watchers.Folders().push_back(Sys(library.Path()));
        watchers.RestartAll();
        ASSERT_EQ(watchers.WatcherCount(), 1u);
    }
    DirectoryWatcherSet watchers;
    ToolboxModel watchedModel{&watchers};
};

TEST_F(WatchedLibrary, FilesChangedFromOutsideAreReadAgainAtTheNextFiltering) {
    WriteModuleFile(library.Path() + "/Keep.hom", {"Keep"});
    WriteModuleFile(library.Path() + "/Change.hom", {"Before"});
    WriteModuleFile(library.Path() + "/Gone.hom", {"Gone"});
    watchedModel.LoadCatalogue({Sys(library.Path())});
    watchedModel.GetFilter().kindMask = kToolboxModule;
    // Waiting for the last file written keeps the reports of these first writes apart from those
    // of the changes made below.
    ASSERT_TRUE(WaitForChangedPath(watchers, "Gone.hom"));
    watchedModel.ApplyFilter(true);
    const std::vector<std::string> first = Captions(watchedModel.GetList().GetItems());
    EXPECT_EQ(first, (std::vector<std::string>{"Before", "Gone", "Keep"}));
    // Kept to compare identity later. Both "Before" and "After" sort first, so the item is at
    // index 0 in each list.
    const CGOToolboxItem* changed = watchedModel.GetList().GetItems()[0];

    WriteModuleFile(library.Path() + "/Change.hom", {"After"});
    std::filesystem::remove(library.Path() + "/Gone.hom");
    // The new file lies in a subfolder that did not exist when watching began, so the watch has to
    // reach below the folder it was given.
    WriteModuleFile(library.Path() + "/sub/New.hom", {"New"});
    ASSERT_TRUE(WaitForChangedPath(watchers, "New.hom"));
    ASSERT_TRUE(WaitForChangedPath(watchers, "Gone.hom"));
    watchedModel.ApplyFilter(true);
    EXPECT_EQ(Captions(watchedModel.GetList().GetItems()), (std::vector<std::string>{"After", "Keep", "New"}));
    EXPECT_EQ(watchedModel.GetList().GetItems()[0], changed) << "the same item, its entry read again";
}

TEST_F(WatchedLibrary, TheToolboxsOwnSaveIsNotReported) {
    // The watchers are stopped while their folder is exchanged, and the new folder is created
    // before they restart so that there is something to watch.
    watchers.StopAll();
    watchers.Folders() = {GetUserModulesFolder()};
    std::filesystem::create_directories(qm::ToNativePath(GetUserModulesFolder()));
    watchers.RestartAll();
    // Replaces the model's pause with one that returns at once, so the test does not wait.
    watchedModel.SetPause([](DWORD) {});
    PortedModuleFixture module;
    watchedModel.AddModules({module.module});
    // A path shows that the module really was saved; otherwise there would be no write that could
    // have been reported.
    ASSERT_FALSE(GetToolboxModule(*watchedModel.GetItems().back())->GetPath().IsEmpty());
    EXPECT_TRUE(watchers.IsActive());
    EXPECT_EQ(watchers.WatcherCount(), 1u);
    // A write from outside afterwards is reported, and it is the only report.
    std::ofstream(qm::ToNativePath(GetUserModulesFolder() + "\\marker.txt")) << "x";
    // The marker serves as a fence: once it is reported, a report of the earlier save would be in
    // the set as well, and the count below would be more than 1.
    ASSERT_TRUE(WaitForChangedPath(watchers, "marker.txt"));
    const std::vector<CString> reported = watchers.TakeChangedPaths();
    EXPECT_EQ(reported.size(), 1u) << reported.front().GetString();
    std::filesystem::remove_all(qm::ToNativePath(GetUserModulesFolder()));
}

TEST(ToolboxWatchers, StoppedWatchersAreNotStartedByTheToolbox) {
    DirectoryWatcherSet watchers;
    TempFolder library;
    watchers.Folders().push_back(Sys(library.Path()));
    ToolboxModel model(&watchers);
    model.SetPause([](DWORD) {});
    PortedModuleFixture module;
    CapturingMessageSink sink;
    // The watchers were given a folder but never started. Saving must leave them stopped, not
    // restart them as it does for a running set.
    model.AddModules({module.module});
    EXPECT_FALSE(watchers.IsActive());
    EXPECT_EQ(watchers.WatcherCount(), 0u);
    std::filesystem::remove_all(qm::ToNativePath(GetUserModulesFolder()));
}

}  // namespace
