/*
 * Checks the toolbox's list of recently used items, both in memory and in the file that keeps it
 * between runs. Using an item moves it to the front, trims the list to the preferred size and
 * rewrites the file at once, so most tests act on the model and then compare the file byte for
 * byte. Reading goes the other way: entries are matched against the loaded catalogue, which must
 * therefore be in place first. The remaining tests damage the file, block its folder or limit its
 * size, and a last fixture drops components into an editing window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/SymbolTable.h"
#include "core/CPreferences.h"
#include "editor/toolbox/ToolboxModel.h"
#include "platform/FileUtils.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/EditingWindowRig.h"
#include "support/ModulePorts.h"
#include "support/ScopedPreference.h"
#include "support/ToolboxDataFolder.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::FileBytes;
using qm::test::FolderNames;
using qm::test::ReadWholeFile;
using qm::test::ScopedPreference;
using qm::test::ToolboxDataFolderTest;

constexpr std::int16_t kType = 42;

class RecentItems : public ToolboxDataFolderTest {
protected:
    // The real catalogue of component types (no module files).
    void LoadTypes() {
        // The tests address items by position, the highest being 119, so the catalogue must hold
        // more than 120 of them.
        model.LoadCatalogue({});
        ASSERT_GT(model.GetItems().size(), 120u);
    }
    // The model keeps ownership. The pointer is good only until the catalogue is replaced.
    CGOToolboxItem* At(std::size_t position) { return model.GetItems()[position].get(); }
    // Goes by type id, as a dropped primitive does, so it suits only positions that hold
    // primitives.
    void Use(std::size_t position) { model.AddRecentByTypeId(std::int16_t(At(position)->GetTypeId())); }
    std::vector<CGOToolboxItem*> Positions(std::initializer_list<std::size_t> positions) {
        std::vector<CGOToolboxItem*> items;
        for (std::size_t p : positions) items.push_back(At(p));
        return items;
    }
    // [primitive 42, six more primitives, module "P" at 7, module "p" at 8], paths differing in case.
    void LoadMixedCatalogue() {
        // Type 42 has to have a symbol of its own, or the item at position 0 would count as type 0
        // and the expected file bytes would be wrong.
        ASSERT_NE(GetSymbol(kType), nullptr);
        std::vector<std::unique_ptr<CGOToolboxItem>> items;
        // Position 0 is fixed at type 42. The loop then fills positions 1 to 6 with the lowest
        // type ids that have a symbol, passing over 42 so that no type appears twice.
        items.push_back(PrimitiveItem(kType));
        // Six more types with symbols of their own (a type without one counts as type 0).
        for (std::int16_t type = 1; items.size() < 7; ++type)
            if (type != kType && GetSymbol(type)) items.push_back(PrimitiveItem(type));
        // These two paths differ only in the case of one letter, which lets the tests see where
        // paths are compared without regard to case.
        items.push_back(ModuleItemAt(library.Path() + "/Lib/Upper.hom", "P"));
        items.push_back(ModuleItemAt(library.Path() + "/Lib/upper.hom", "p"));
        model.ReplaceCatalogue(std::move(items));
        ASSERT_EQ(At(0)->GetTypeId(), kType);
    }
    CString PathOf(std::size_t position) const { return GetToolboxModule(*model.GetItems()[position])->GetPath(); }
};

TEST_F(RecentItems, UsingAnItemMovesItFirstAndTheLimitDropsTheOldest) {
    LoadTypes();
    const ScopedPreference<std::int32_t> size(&CPreferences::m_recentToolboxItemsSize, 20);
    for (std::size_t p : {0, 1, 2, 3}) Use(p);
    EXPECT_EQ(model.GetRecentItems(), Positions({3, 2, 1, 0}));
    Use(1);
    EXPECT_EQ(model.GetRecentItems(), Positions({1, 3, 2, 0})) << "the third moved first, the length kept";

    // Positions 4 to 20 are 17 new items on top of the four listed, 21 in all against a limit of
    // 20. Before the loop the order was 1, 3, 2, 0, so 0 falls off and 2 becomes the last.
    for (std::size_t p = 4; p < 21; ++p) Use(p);
    ASSERT_EQ(model.GetRecentItems().size(), 20u);
    EXPECT_EQ(model.GetRecentItems().front(), At(20));
    EXPECT_EQ(model.GetRecentItems().back(), At(2)) << "the 21st distinct item dropped the oldest (0)";

    model.AddRecentByTypeId(-7);
    EXPECT_EQ(model.GetRecentItems().front(), At(20)) << "a type without an item adds nothing";
}

TEST_F(RecentItems, TheLimitIsTheSettingUpTo100AndZeroEmptiesTheList) {
    LoadTypes();
    {
        // The setting asks for 500 and 120 different items are used, yet only 100 stay: the model
        // has a ceiling of its own above the preference.
        const ScopedPreference<std::int32_t> size(&CPreferences::m_recentToolboxItemsSize, 500);
        for (std::size_t p = 0; p < 120; ++p) Use(p);
        EXPECT_EQ(model.GetRecentItems().size(), 100u);
    }
    // The list still holds 100 items here. The next use applies the new limit of 0, which drops
    // them along with the item just used.
    const ScopedPreference<std::int32_t> none(&CPreferences::m_recentToolboxItemsSize, 0);
    Use(0);
    EXPECT_TRUE(model.GetRecentItems().empty());
    // An empty list still writes a file: the version 160 as two bytes, low byte first, then the
    // position -1 that ends the list.
    EXPECT_EQ(ReadWholeFile(RecentPath()), (FileBytes{0xA0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(RecentItems, TheFileNamesEachItemByItsCataloguePositionKindAndPathOrType) {
    LoadMixedCatalogue();
    model.AddRecentItems({At(0)});
    model.AddRecentItems({At(7)});
    ArchiveBytes expected;
    // After the version, each entry is its catalogue position, a kind and a name: kind 0 is
    // followed by a module path, kind 1 by a type id. Position -1 closes the list. The item added
    // last comes first, so module 7 stands before type 42.
    expected.U16(160).I32(7).I32(0).ShortString(PathOf(7).GetString()).I32(0).I32(1).I32(kType).I32(-1);
    EXPECT_EQ(ReadWholeFile(RecentPath()), expected.Get());

    // The module whose path differs only in case is written as the first of the two.
    model.AddRecentItems({At(8)});
    ArchiveBytes sameFirst;
    sameFirst.U16(160).I32(7).I32(0).ShortString(PathOf(7).GetString());
    // Item 8 is now first in the list, but its path matches that of 7 when case is ignored. The
    // file therefore holds position 7 and its path twice, followed by the type.
    sameFirst.I32(7).I32(0).ShortString(PathOf(7).GetString()).I32(0).I32(1).I32(kType).I32(-1);
    EXPECT_EQ(ReadWholeFile(RecentPath()), sameFirst.Get());
}

TEST_F(RecentItems, AnItemTheCatalogueLacksStaysListedButIsLeftOutOfTheFile) {
    LoadMixedCatalogue();
    PortedModuleFixture module;
    // The selection item is built from a placed module and belongs to the model's selection list,
    // not to the catalogue, so it has no position that could be written.
    model.ShowSelectionItems({InstHandle(module.module)});
    ASSERT_EQ(model.GetSelectionItems().size(), 1u);
    CGOToolboxItem* unsaved = model.GetSelectionItems()[0].get();
    model.AddRecentItems({At(0), unsaved});
    // Items added in one call keep the order they were given in.
    EXPECT_EQ(model.GetRecentItems(), (std::vector<CGOToolboxItem*>{At(0), unsaved}));
    ArchiveBytes expected;
    expected.U16(160).I32(0).I32(1).I32(kType).I32(-1);
    EXPECT_EQ(ReadWholeFile(RecentPath()), expected.Get());
    // This destroys the selection item. The recent list holds plain pointers, so it has to let go
    // of the item at the same moment or it would be left with a dangling one.
    model.ClearSelectionItems();
    EXPECT_EQ(model.GetRecentItems(), std::vector<CGOToolboxItem*>{At(0)}) << "a deleted selection item leaves the list";
}

TEST_F(RecentItems, TheRecentViewIsFilteredAgainAndSortedLikeAnyList) {
    LoadTypes();
    model.GetFilter().mode = kToolboxRecentItems;
    model.ApplyFilter(true);
    EXPECT_TRUE(model.GetList().GetItems().empty());
    // No ApplyFilter call follows. Each use must refresh the visible list by itself while the
    // recent view is on.
    Use(5), Use(9), Use(2);
    std::vector<CGOToolboxItem*> sorted = Positions({2, 9, 5});
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return CompareToolboxItems(false, a, b); });
    EXPECT_EQ(model.GetList().GetItems(), sorted) << "by caption, not by recency";
}

TEST_F(RecentItems, AFileWeWroteRebuildsTheListAndACutFileTheEntriesBeforeTheCut) {
    LoadMixedCatalogue();
    model.AddRecentItems({At(3), At(8), At(0), At(7)});
    const std::vector<CGOToolboxItem*> written = model.GetRecentItems();
    const FileBytes bytes = ReadWholeFile(RecentPath());

    // A second model with equal items at equal positions stands in for the next run of the
    // program. Its items are different objects, so lists of the two models can only be compared by
    // position.
    ToolboxModel again;
    {
        std::vector<std::unique_ptr<CGOToolboxItem>> items;
        for (const auto& item : model.GetItems()) {
            if (const CModule* module = GetToolboxModule(*item))
                items.push_back(ModuleItemAt(qm::ToNativePath(module->GetPath()), item->GetCaption().GetString()));
            else
                items.push_back(PrimitiveItem(std::int16_t(item->GetTypeId())));
        }
        again.ReplaceCatalogue(std::move(items));
    }
    // Turns item pointers into their positions in the owning model's catalogue.
    const auto positionsOf = [&](const std::vector<CGOToolboxItem*>& list, const ToolboxModel& owner) {
        std::vector<std::size_t> positions;
        for (const CGOToolboxItem* item : list)
            for (std::size_t p = 0; p < owner.GetItems().size(); ++p)
                if (owner.GetItems()[p].get() == item) positions.push_back(p);
        return positions;
    };
    again.ReadRecentItems();
    // The two modules differing in case were written as the first: read back, it is there once.
    const std::vector<std::size_t> expected{3, 7, 0};
    EXPECT_EQ(positionsOf(again.GetRecentItems(), again), expected);
    EXPECT_EQ(positionsOf(written, model), (std::vector<std::size_t>{3, 8, 0, 7}));

    // Entry ends: version 2, then 12 (type), 12 + 4 + 4 + 1 + path (module), +12 (type), +module.
    const std::size_t pathLength = std::size_t(PathOf(7).GetLength());
    // Offsets at which the first three entries are complete. A type entry takes 4 + 4 + 4 bytes, a
    // module entry 4 + 4 + 1 for the length + the path. The fourth entry needs no end here, as it
    // repeats module 7 and adds nothing.
    const std::size_t ends[] = {2 + 12, 2 + 12 + 9 + pathLength, 2 + 12 + 9 + pathLength + 12};
    // Tries each shorter length of the file. A cut after 13 bytes gives an empty list, one after
    // 14 gives item 3, and so on: an entry counts only once its last byte is there.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        qm::test::WriteBytesTo(RecentPath(), FileBytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        // The same model reads again and again, so each read must replace the list and not add to
        // it.
        again.ReadRecentItems();
        std::size_t whole = 0;
        for (std::size_t end : ends) whole += cut >= end;
        const std::vector<std::size_t> before(expected.begin(), expected.begin() + std::ptrdiff_t(std::min<std::size_t>(whole, 3)));
        EXPECT_EQ(positionsOf(again.GetRecentItems(), again), before) << "cut after " << cut << " bytes";
    }
}

TEST_F(RecentItems, ReadingStopsAtAHugeStringOrAnUnknownKindKeepingWhatCameBefore) {
    LoadMixedCatalogue();
    const auto read = [&](const ArchiveBytes& file) {
        qm::test::WriteBytesTo(RecentPath(), file.Get());
        model.ReadRecentItems();
        return model.GetRecentItems();
    };
    ArchiveBytes huge;
    // After one good entry comes a module entry whose string length is far beyond the end of the
    // file. Reading must give up there and neither reserve that much nor lose the first entry.
    huge.U16(160).I32(0).I32(1).I32(kType).I32(7).I32(0).Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).I32(-1);
    EXPECT_EQ(read(huge), std::vector<CGOToolboxItem*>{At(0)});
    ArchiveBytes unknown;
    // The second entry has kind 7. With an unknown kind there is no telling how long the entry is,
    // so nothing after it can be read.
    unknown.U16(160).I32(0).I32(1).I32(kType).I32(1).I32(7).I32(1).I32(2).I32(-1);
    EXPECT_EQ(read(unknown), std::vector<CGOToolboxItem*>{At(0)});
    ArchiveBytes unmatched;
    // A path and a type the catalogue lacks are well formed, so they are skipped and reading goes
    // on to the third entry, type 42.
    unmatched.U16(160).I32(0).I32(0).ShortString("/no/such/module.hom").I32(0).I32(1).I32(9999).I32(0).I32(1).I32(kType).I32(-1);
    EXPECT_EQ(read(unmatched), std::vector<CGOToolboxItem*>{At(0)}) << "entries naming nothing are dropped";
    std::filesystem::remove(RecentPath());
    EXPECT_TRUE(read(ArchiveBytes()).empty()) << "no file";
}

TEST_F(RecentItems, AMissingDataFolderIsMadeAndAnUnwritableOneFailsQuietly) {
    LoadMixedCatalogue();
    const std::string data = qm::ToNativePath(GetUserDataFolder());
    const std::string kept = data + ".kept";
    // The folder is moved aside and not deleted, so that it can be put back for the fixture at the
    // end.
    std::filesystem::rename(data, kept);
    model.AddRecentItems({At(0)});
    EXPECT_TRUE(std::filesystem::is_regular_file(RecentPath())) << "the data folder made again";

    std::filesystem::remove_all(data);
    // A plain file now has the folder's name, so the folder can be neither opened nor created.
    std::ofstream(data) << "a file where the folder should be";
    CapturingMessageSink sink;
    EXPECT_FALSE(WriteRecentToolboxItems(model));
    // The list in memory changes even though its file cannot be written, and the user sees no
    // message box.
    model.AddRecentItems({At(7)});
    EXPECT_EQ(model.GetRecentItems(), (std::vector<CGOToolboxItem*>{At(7), At(0)}));
    EXPECT_TRUE(sink.MessageBoxes().empty());
    // The plain file has to go first, since the rename needs the name to be free.
    std::filesystem::remove(data);
    std::filesystem::rename(kept, data);
}

TEST_F(RecentItems, AFailedWriteAtAnyLengthKeepsThePreviousFile) {
    LoadMixedCatalogue();
    model.AddRecentItems({At(0)});
    const FileBytes previous = ReadWholeFile(RecentPath());
    // Writes the longer list once to learn its size, then the old bytes are put back as the file
    // that must survive.
    model.AddRecentItems({At(3), At(7)});
    const std::size_t newSize = ReadWholeFile(RecentPath()).size();
    qm::test::WriteBytesTo(RecentPath(), previous);
    // Each limit is below the full size, so no write can finish. The code is 0 when the writer
    // reports failure, and the old file must be untouched, which rules out writing over it in
    // place.
    for (std::size_t limit = 0; limit < newSize; ++limit) {
        const int code = qm::test::RunWithFileSizeLimit(rlim_t(limit), [&] { return WriteRecentToolboxItems(model) ? 1 : 0; });
        ASSERT_EQ(code, 0) << limit;
        ASSERT_EQ(ReadWholeFile(RecentPath()), previous) << limit;
        // The writer's temporary files have names that begin with the file's own name and a dot.
        for (const std::string& name : FolderNames(qm::ToNativePath(GetUserDataFolder())))
            ASSERT_EQ(name.find("recent.dat."), std::string::npos) << "temporary file left: " << name;
    }
}

class DroppedItems : public qm::test::EditingWindowRig {
protected:
    // Drops write the recent file as well. It is removed here so that later tests start without
    // it, and the error code keeps a file that was never written from failing the test.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(qm::ToNativePath(GetRecentItemsFilePath()), ignored);
        EditingWindowRig::TearDown();
    }
    ToolboxModel model;
};

TEST_F(DroppedItems, ADroppedPrimitiveComesFirstInTheRecentListAndADroppedModuleDoesNot) {
    // The lowest type id with a symbol, other than 42, so that the two catalogue items are
    // distinct.
    std::int16_t other = 1;
    while (other == kType || !GetSymbol(other)) ++other;
    std::vector<std::unique_ptr<CGOToolboxItem>> items;
    items.push_back(std::make_unique<CGOToolboxItem>(&model, std::make_unique<CInst>(other, nullptr, nullptr, 0, 0)));
    items.push_back(std::make_unique<CGOToolboxItem>(&model, std::make_unique<CInst>(kType, nullptr, nullptr, 0, 0)));
    model.ReplaceCatalogue(std::move(items));
    window.SetToolboxModel(&model);
    // Starts the list with one item, so that the dropped module can be seen to leave it as it was.
    model.AddRecentByTypeId(other);

    auto* module = static_cast<CInstCustom*>(
        Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 40, 10)));
    window.GetInsertion().RecordInsertedItems({InstHandle(module)});
    EXPECT_EQ(model.GetRecentItems(), std::vector<CGOToolboxItem*>{model.GetItems()[0].get()});
    // The dropped component is a new object. It reaches the list through its type, as the
    // catalogue item at position 1.
    window.GetInsertion().RecordInsertedItems({InstHandle(Add(10, 10, "", kType))});
    EXPECT_EQ(model.GetRecentItems(),
              (std::vector<CGOToolboxItem*>{model.GetItems()[1].get(), model.GetItems()[0].get()}));
}

}  // namespace
