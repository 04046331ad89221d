// Files, text and pictures dropped on the schematic window through its registered drop target:
// what the editor makes of them, what is recorded, and the components that take drags themselves.
#include "editor/FileDrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/BitmapValues.h"
#include "components/frontpanel/CInstBitmapFile.h"
#include "core/CSharedBitmap.h"
#include "core/GdiplusHelpers.h"
#include "editor/IToolboxModel.h"
#include "support/BitmapRig.h"
#include "support/CapturingMessageSink.h"
#include "support/EditingWindowRig.h"
#include "support/ModuleFiles.h"
#include "support/MouseRecorder.h"
#include "support/TempFolder.h"
#include "support/ToolboxDoubles.h"
#include "window/DropTarget.h"

using namespace qm::test;
using Gdiplus::PointF;
using Codes = std::vector<std::int32_t>;

namespace {

constexpr std::int16_t kBitmapFileType = 105;
constexpr std::int16_t kTextEditType = 236;
// Client pixels; grid point (20, 15) at zoom 8.
constexpr POINT kAt{160, 120};

// Encodes a one-colour picture in memory. The checks are EXPECT and not ASSERT because an ASSERT
// returns without a value and cannot stand in a function that returns one.
std::vector<BYTE> Png(int width, int height, Gdiplus::ARGB colour = 0xFF2080C0) {
    const std::unique_ptr<Gdiplus::Bitmap> image = FilledPicture(width, height, colour);
    CLSID png{};
    std::vector<BYTE> bytes;
    EXPECT_GE(GetEncoderClsid(u"image/png", &png), 0);
    EXPECT_TRUE(EncodeBitmap(*image, png, bytes));
    return bytes;
}

// Bytes that must fail to decode as a picture. They are used both as a file's content and as a
// bitmap carried by the drag itself.
const std::vector<BYTE> kNotAPicture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'b', 'r', 'o', 'k', 'e', 'n'};

// The "System" library's "Bitmap" module as the drop uses it: a module showing a front panel with
// a bitmap file component inside.
class BitmapModuleEntry : public FakeModuleEntry {
public:
    // Lets the base class place the module, then adds the bitmap component and makes the front
    // panel, so the drop finds both a component to hold the picture and a panel to fit to it. Null
    // from the base is passed on.
    CInst* InstantiateInto(CInstCustom& target, PointF pixels, float zoom) override {
        auto* module = static_cast<CInstCustom*>(FakeModuleEntry::InstantiateInto(target, pixels, zoom));
        if (!module) return nullptr;
        if (withBitmapComponent)
            module->GetContents().AddComponent(CreateComponent(kBitmapFileType, target.GetSynth(), module, 2, 2));
        module->EnsureFrontPanel();
        return module;
    }
    // Turned off by a test to get a module with nowhere to put the picture.
    bool withBitmapComponent = true;
};

// A toolbox model that knows a single system module, "Bitmap", and keeps the type ids reported as
// recently used. Tests use that list to tell primitives, which are reported, from modules, which
// are not.
class SystemLibrary : public IToolboxModel {
public:
    SystemLibrary() {
        auto made = std::make_unique<BitmapModuleEntry>();
        // The plain pointer is taken before ownership moves into the item. It stays good as long
        // as bitmapItem lives, and lets tests change the entry and read where it was placed.
        entry = made.get();
        bitmapItem = std::make_unique<CGOToolboxItem>(nullptr, std::move(made));
    }
    void SetSchematicWindow(CSchematicWnd*) override {}
    void AddRecentPrimitive(std::int16_t typeId) override { recent.push_back(typeId); }
    // Gives null for another caption, and for "Bitmap" too once hasBitmapModule is off, which is
    // how a test plays a library without the module.
    const CGOToolboxItem* FindSystemModuleItem(const CString& caption) const override {
        return caption == "Bitmap" && hasBitmapModule ? bitmapItem.get() : nullptr;
    }

    BitmapModuleEntry* entry = nullptr;
    std::unique_ptr<CGOToolboxItem> bitmapItem;
    bool hasBitmapModule = true;
    std::vector<std::int16_t> recent;
};

class FileDropTest : public EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        // The window keeps using the library from here on, so the model can only be set once the
        // base class has set the window up.
        window.SetToolboxModel(&library);
    }
    void TearDown() override {
        // Detached first, so that the window does not reach for the library while the base class
        // tears it down. The library is a member of this class and is destroyed before the base.
        window.SetToolboxModel(nullptr);
        EditingWindowRig::TearDown();
    }

    // Looks the target up by window handle on the fixture's screen, so the tests go through the
    // registration and not straight to the editor's drop code.
    IDropTarget& Target() {
        IDropTarget* target = screen.GetDropTarget(window.m_hWnd);
        EXPECT_NE(target, nullptr);
        return *target;
    }
    // A whole drag: enter, one move, the drop.
    bool Drop(const IDropData& data, POINT point = kAt) {
        // The answers to the enter and the move are ignored on purpose: the result is the drop's
        // own, and tests that care about the effects call the target themselves.
        Target().OnDragEnter(data, 0, point);
        Target().OnDragOver(data, 0, point);
        return Target().OnDrop(data, DROPEFFECT_COPY, point);
    }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
        const std::string path = folder.Path() + "/" + name;
        // Binary mode keeps line ends and picture bytes as given. The stream is a temporary, so
        // the file is flushed and closed by the end of this statement and can be read as soon as
        // the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string WriteText(const std::string& name, const std::string& text) {
        return Write(name, std::vector<BYTE>(text.begin(), text.end()));
    }
    static DropDataObject Files(const std::vector<std::string>& paths) {
        std::vector<std::optional<CString>> names;
        for (const std::string& path : paths) names.emplace_back(CString(path.c_str()));
        DropDataObject data;
        data.SetFileList(std::move(names));
        return data;
    }
    std::string WriteModuleFile(const std::string& name) { return qm::test::WriteThruModuleFile(folder.Path(), name); }
    // Plain pointers in the order the root holds its components, which the tests compare with the
    // order of the dropped files. They are good only until the components are removed.
    std::vector<CInst*> Components() {
        std::vector<CInst*> list;
        for (const auto& component : Root().GetContents().GetComponents()) list.push_back(component.get());
        return list;
    }
    // Joins the components of all recorded actions into one list, in order. An action with another
    // name fails the test, so comparing this list also shows that nothing else was recorded.
    std::vector<CInst*> RecordedDrops() const {
        std::vector<CInst*> dropped;
        for (const RecordedAction& action : recorded) {
            EXPECT_EQ(action.name, "DropItems");
            dropped.insert(dropped.end(), action.dropped.begin(), action.dropped.end());
        }
        return dropped;
    }
    // The module must really be a CInstCustom, since the cast does not check it.
    static CInstBitmapFile* BitmapOf(CInst* module) {
        return static_cast<CInstBitmapFile*>(FindComponentByType(*static_cast<CInstCustom*>(module), kBitmapFileType));
    }
    std::vector<InstHandle> Selection() { return window.GetModifier().GetSelection(); }

    TempFolder folder;
    SystemLibrary library;
};

TEST_F(FileDropTest, ATextFileWithACapitalExtensionBecomesATextEditOf70By30HoldingItsText) {
    // Holds a line break and bytes above 127, so the comparison further down shows that the
    // content gets through unchanged.
    const std::string text = "first line\r\nsecond \xe9t\xe9";
    EXPECT_TRUE(Drop(Files({WriteText("Notes.TXT", text)})));
    ASSERT_EQ(Components().size(), 1u);
    CInst* made = Components()[0];
    EXPECT_EQ(made->GetTypeId(), kTextEditType);
    // Pixel (160, 120) divided by the zoom of 8.
    EXPECT_EQ(made->GetX(), 20) << "an edit sits at the drop point";
    EXPECT_EQ(made->GetY(), 15);
    EXPECT_EQ(InstHandle(made).GetBodyRect().Width, 70);
    EXPECT_EQ(InstHandle(made).GetBodyRect().Height, 30);
    EXPECT_EQ(made->R2L_GetString(made->NextTriggerId(), 0), CString(text.c_str()));
    EXPECT_EQ(RecordedDrops(), std::vector<CInst*>{made});
    EXPECT_EQ(Selection(), std::vector<InstHandle>{InstHandle(made)});
    // The text edit is a primitive and so joins the recently used ones.
    EXPECT_EQ(library.recent, std::vector<std::int16_t>{kTextEditType});
}

TEST_F(FileDropTest, TwoPicturesMakeTwoBitmapModulesAtOnePointEachRecordedAndOnlyTheSecondSelected) {
    const DropDataObject drop = Files({Write("wide.png", Png(1024, 512)), Write("small.PNG", Png(80, 40))});
    EXPECT_TRUE(Drop(drop));
    const std::vector<CInst*> made = Components();
    ASSERT_EQ(made.size(), 2u);
    // Files of one drop are not spread out: the second module lies at the same position as the
    // first.
    EXPECT_EQ(made[0]->GetX(), made[1]->GetX());
    EXPECT_EQ(made[0]->GetY(), made[1]->GetY());
    ASSERT_EQ(recorded.size(), 2u);
    // One recorded action for each file and not one for the whole drop, so the two modules can be
    // told apart in the record.
    EXPECT_EQ(recorded[0].dropped, std::vector<CInst*>{made[0]});
    EXPECT_EQ(recorded[1].dropped, std::vector<CInst*>{made[1]});
    // The later file's module replaces the earlier one in the selection.
    EXPECT_EQ(Selection(), std::vector<InstHandle>{InstHandle(made[1])});
    EXPECT_TRUE(library.recent.empty()) << "modules are not recent primitives";

    ASSERT_NE(BitmapOf(made[0])->GetHolder(), nullptr);
    // The component keeps the picture at its full width. Only the module is scaled down.
    EXPECT_EQ(BitmapOf(made[0])->GetHolder()->GetWidth(), 1024);
    EXPECT_EQ(InstHandle(made[0]).GetBodyRect().Width, 70);
    EXPECT_EQ(InstHandle(made[0]).GetBodyRect().Height, 34);
    EXPECT_EQ(InstHandle(made[1]).GetBodyRect().Width, 16);
    EXPECT_EQ(InstHandle(made[1]).GetBodyRect().Height, 7);
}

TEST_F(FileDropTest, ABitmapModuleTakesAnEighthOfThePictureWithinTheWidthAndHeightCaps) {
    struct Case {
        int width, height;
        int moduleWidth, moduleHeight;
    };
    // The expected size is the scaled picture plus 6 in width and 2 in height, then rounded up.
    // For 100 by 36 that is 12.5 + 6 = 18.5, giving 19, and 4.5 + 2 = 6.5, giving 7. The caps are
    // 64 wide and 43 high and keep the proportions, so 32 by 128 shrinks to 10.75 by 43 and ends
    // as 17 by 45. The smallest picture still leaves 7 by 3.
    const Case cases[] = {
        {1024, 512, 70, 34},   // 128 x 64 capped to 64 x 32
        {80, 40, 16, 7},       // 10 x 5
        {100, 36, 19, 7},      // 12.5 x 4.5, rounded up
        {600, 300, 70, 34},    // 75 x 37.5 capped to 64 x 32
        {256, 1024, 17, 45},   // 32 x 128: the height cap, 10.75 x 43
        {1024, 1024, 49, 45},  // 64 x 64, then 43 x 43
        {1, 1, 7, 3},
    };
    // One module goes through all the cases, so a fit must not depend on the size the case before
    // left behind.
    auto* module = static_cast<CInstCustom*>(
        Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 10, 10)));
    // The fit works on the module's displayed panel, so the panel has to exist before the loop.
    module->EnsureFrontPanel();
    ASSERT_NE(module->GetDisplayedPanel(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::unique_ptr<CSharedBitmap> holder = CSharedBitmap::FromImage(FilledPicture(c.width, c.height, 0xFF000000));
        ASSERT_TRUE(FitModuleToPicture(*module, holder.get()));
        EXPECT_EQ(InstHandle(module).GetBodyRect().Width, c.moduleWidth);
        EXPECT_EQ(InstHandle(module).GetBodyRect().Height, c.moduleHeight);
    }
    // A holder that exists but has no picture loaded. It must be refused just like a null one, and
    // the module keeps the 7 by 3 of the last case.
    const CSharedBitmap unloaded(CString("/nowhere/picture.png"));
    EXPECT_FALSE(FitModuleToPicture(*module, nullptr));
    EXPECT_FALSE(FitModuleToPicture(*module, &unloaded));
    EXPECT_EQ(InstHandle(module).GetBodyRect().Width, 7) << "unchanged without a picture";
}

TEST_F(FileDropTest, ModuleFilesOfBothKindsBecomeModulesAtThePointEachRecordedWithTheirConnectors) {
    // Two kinds of module file, and a capital extension to show that case does not matter.
    const DropDataObject drop = Files({WriteModuleFile("Thru.hom"), WriteModuleFile("Thru.rmo"), WriteModuleFile("Capital.HOM")});
    EXPECT_TRUE(Drop(drop));
    const std::vector<CInst*> made = Components();
    ASSERT_EQ(made.size(), 3u);
    for (CInst* module : made) {
        EXPECT_TRUE(module->IsModule());
        // A module read from a file has to belong to the window's synth, not only sit in its
        // contents.
        EXPECT_EQ(module->GetSynth(), &synth);
        EXPECT_EQ(module->GetInputCount(), 1u);
        EXPECT_EQ(module->GetOutputCount(), 1u);
        EXPECT_EQ(module->GetX(), 20);
        EXPECT_EQ(module->GetY(), 15);
    }
    ASSERT_EQ(recorded.size(), 3u);
    // One action for each file, in the order of the file list.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(recorded[i].dropped, std::vector<CInst*>{made[i]});
    EXPECT_EQ(Selection(), std::vector<InstHandle>{InstHandle(made[2])});
    EXPECT_TRUE(library.recent.empty());
}

TEST_F(FileDropTest, AModuleFileThatCannotBeReadIsReportedOnceByNameAndInsertsNothing) {
    // Collects the message boxes, so the test can count them and read their text. It has to exist
    // before the first drop.
    const CapturingMessageSink sink;
    const std::string good = WriteModuleFile("Thru.rmo");
    std::vector<BYTE> cut;
    {
        std::ifstream in(good, std::ios::binary);
        cut.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Half of a file that loads whole, so reading begins well and then runs out of data.
        cut.resize(cut.size() / 2);
    }
    const std::vector<std::string> unreadable = {
        folder.Path() + "/missing.hom",
        WriteText("text.hom", "plain text"),
        Write("cut.rmo", cut),
        Write("empty.rmo", {}),
        // A record of a type the engine does not know (14): one box, the engine's text after the name.
        Write("unknown.rmo", {0, 0, 0, 0, 160, 0, 14, 0, 0, 0}),
    };
    std::size_t boxes = 0;
    for (const std::string& path : unreadable) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Drop(Files({path})));
        // The count grows by exactly one for each file, which rules out both a silent failure and
        // a second box. ASSERT keeps the next line from taking the last box of an empty list.
        ASSERT_EQ(sink.MessageBoxes().size(), ++boxes);
        EXPECT_NE(sink.MessageBoxes().back().text.View().find(path), std::string_view::npos) << "names the file";
        EXPECT_TRUE(Components().empty());
        EXPECT_TRUE(recorded.empty());
    }
    // Still the box of the last file in the list, the one with the unknown type.
    EXPECT_NE(sink.MessageBoxes().back().text.View().find("\nSchematic Load: Type (14) not found"), std::string_view::npos);
    // A file that fails does not stop the ones after it: the first adds one box, the second is
    // inserted, and the drop as a whole counts as taken.
    EXPECT_TRUE(Drop(Files({unreadable[1], good})));
    EXPECT_EQ(sink.MessageBoxes().size(), boxes + 1);
    ASSERT_EQ(Components().size(), 1u);
    EXPECT_EQ(RecordedDrops(), Components());
}

TEST_F(FileDropTest, OtherExtensionsAndUnreadableFilesInsertAndRecordNothing) {
    // Folders whose names end in known extensions, so a matching name alone must not be enough to
    // make a component.
    std::filesystem::create_directory(folder.Path() + "/folder.txt");
    std::filesystem::create_directory(folder.Path() + "/folder.png");
    // Covers an unknown extension, no extension at all, a known one that is not the last, files
    // that do not exist, folders, and content that does not fit the name.
    const std::vector<std::string> drops = {
        WriteText("song.wav", "RIFF"),
        WriteText("README", "text"),
        WriteText("picture.png.bak", "x"),
        folder.Path() + "/missing.txt",
        folder.Path() + "/missing.png",
        folder.Path() + "/folder.txt",
        folder.Path() + "/folder.png",
        WriteText("text.png", "not a picture"),
    };
    for (const std::string& path : drops) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Drop(Files({path})));
        EXPECT_TRUE(Components().empty());
        EXPECT_TRUE(recorded.empty());
    }
}

TEST_F(FileDropTest, APictureThatCannotBeDecodedTakesItsModuleOutAndEveryModuleLeftIsRecorded) {
    const std::string good = Write("good.png", Png(16, 16));
    const std::string broken = Write("broken.png", kNotAPicture);
    const std::string other = Write("other.jpg", Png(24, 8));
    // The broken picture comes in the middle, first, last, alone and twice. Taking its module out
    // must not disturb the modules made before or after it, nor their records.
    const std::vector<std::vector<std::string>> drops = {
        {good, broken, other}, {broken, good}, {good, broken}, {broken}, {broken, broken}};
    for (const std::vector<std::string>& files : drops) {
        SCOPED_TRACE(files.size());
        // Runs after the removal that ended the turn before, so anything recorded by that is
        // dropped as well and the list holds this drop alone.
        recorded.clear();
        const std::size_t goodCount = std::size_t(std::count_if(files.begin(), files.end(), [&](const std::string& f) { return f != broken; }));
        // One good picture is enough for the drop to count as taken.
        EXPECT_EQ(Drop(Files(files)), goodCount > 0);
        const std::vector<CInst*> left = Components();
        EXPECT_EQ(left.size(), goodCount);
        EXPECT_EQ(RecordedDrops(), left) << "every module left belongs to a recorded drop";
        for (CInst* module : left) EXPECT_NE(BitmapOf(module)->GetHolder(), nullptr);
        // Emptied for the next turn, whose count starts from no components.
        std::vector<InstHandle> handles(left.begin(), left.end());
        window.GetModifier().RemoveComponents(handles);
    }
}

TEST_F(FileDropTest, WithoutTheLibraryModuleOrItsBitmapComponentAPictureMakesNothing) {
    const DropDataObject drop = Files({Write("picture.png", Png(16, 16))});
    // Three ways to lack the module: the library does not have it, the module has no bitmap
    // component, and there is no library at all.
    library.hasBitmapModule = false;
    EXPECT_FALSE(Drop(drop));
    library.hasBitmapModule = true;
    library.entry->withBitmapComponent = false;
    EXPECT_FALSE(Drop(drop));
    // The first drop found no item to place, so the single placement is the second drop's. That
    // module was already in the schematic when the missing component was noticed, and the checks
    // at the end show it did not stay.
    EXPECT_EQ(library.entry->instantiatedAt.size(), 1u) << "placed, then taken out again";
    library.entry->withBitmapComponent = true;
    window.SetToolboxModel(nullptr);
    EXPECT_FALSE(Drop(drop));
    EXPECT_TRUE(Components().empty());
    EXPECT_TRUE(recorded.empty());
}

TEST_F(FileDropTest, DroppedTextMakesATextEditAndEmptyTextFallsThroughToThePicture) {
    DropDataObject text;
    // The literal is split because a hex escape takes in all the hex digits that follow, and the
    // letter e is one. Written together, it would become part of the escape.
    text.SetText("Gr\xf6\xdf" "e");
    EXPECT_TRUE(Drop(text));
    ASSERT_EQ(Components().size(), 1u);
    CInst* edit = Components()[0];
    EXPECT_EQ(edit->GetTypeId(), kTextEditType);
    EXPECT_EQ(edit->R2L_GetString(edit->NextTriggerId(), 0), CString("Gr\xf6\xdf" "e"));
    EXPECT_EQ(InstHandle(edit).GetBodyRect().Width, 70);
    EXPECT_EQ(RecordedDrops(), std::vector<CInst*>{edit});
    // Clears the schematic, and then the record, so the refused drops below can be checked against
    // nothing at all.
    window.GetModifier().RemoveComponents({InstHandle(edit)});
    recorded.clear();

    DropDataObject empty;
    // Empty text counts as no text and makes no empty edit. With nothing else in the data the drop
    // is refused.
    empty.SetText("");
    EXPECT_FALSE(Drop(empty));
    DropDataObject brokenPicture;
    brokenPicture.SetText("");
    brokenPicture.SetBitmap(kNotAPicture);
    EXPECT_FALSE(Drop(brokenPicture));
    // The sound file makes nothing, and the text beside it is not tried in its place.
    DropDataObject filesFirst = Files({WriteText("song.wav", "RIFF")});
    filesFirst.SetText("text");
    EXPECT_FALSE(Drop(filesFirst)) << "a file list is the drop, whatever else it carries";
    EXPECT_TRUE(Components().empty());
    EXPECT_TRUE(recorded.empty());

    DropDataObject picture;
    picture.SetText("");
    // Empty text again, but now with a good picture, which is used. The width is the same 70 that
    // a file of 1024 by 512 gives.
    picture.SetBitmap(Png(1024, 512));
    EXPECT_TRUE(Drop(picture));
    ASSERT_EQ(Components().size(), 1u);
    EXPECT_EQ(InstHandle(Components()[0]).GetBodyRect().Width, 70);
    EXPECT_EQ(RecordedDrops(), Components());
}

TEST_F(FileDropTest, OutsideTheEditorDropsOnEmptySpaceAreRefused) {
    DropDataObject files = Files({Write("picture.png", Png(16, 16)), WriteText("notes.txt", "text")});
    DropDataObject text;
    text.SetText("text");
    DropDataObject picture;
    picture.SetBitmap(Png(16, 16));
    const DropDataObject nothing;
    // The same data is first accepted in the editor, so the refusals further down come from the
    // run mode and not from the data. Leaving ends the drag before the next one enters.
    for (const IDropData* data : std::vector<const IDropData*>{&files, &text, &picture}) {
        EXPECT_EQ(Target().OnDragEnter(*data, 0, kAt), DROPEFFECT_COPY);
        Target().OnDragLeave();
    }
    // Data with neither files, text nor picture is refused even in the editor.
    EXPECT_EQ(Target().OnDragEnter(nothing, 0, kAt), DROPEFFECT_NONE);
    EXPECT_FALSE(Target().OnDrop(nothing, DROPEFFECT_COPY, kAt));
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        // Lasts for one turn of the loop and puts the earlier run mode back at its end.
        const ScopedRunMode runMode{mode};
        for (const IDropData* data : std::vector<const IDropData*>{&files, &text, &picture}) {
            EXPECT_EQ(Target().OnDragEnter(*data, 0, kAt), DROPEFFECT_NONE);
            EXPECT_EQ(Target().OnDragOver(*data, MK_LBUTTON, kAt), DROPEFFECT_NONE);
            // The drop is sent although the drag was refused, so the run mode must be checked by
            // the drop itself as well.
            EXPECT_FALSE(Target().OnDrop(*data, DROPEFFECT_COPY, kAt));
        }
    }
    EXPECT_TRUE(Components().empty());
    EXPECT_TRUE(recorded.empty());
}

TEST_F(FileDropTest, AComponentThatTakesTheFilesGetsTheDropThenTheDragEndInEveryRunMode) {
    MouseRecorder* panel = MouseRecorder::AddTo(Root(), 2, 2);
    const std::string path = Write("picture.png", Png(16, 16));
    const DropDataObject drop = Files({path});
    // At zoom 8 this is grid point (2.5, 3), on the component placed at (2, 2).
    const POINT onPanel{20, 24};
    for (const bool takesDrop : {true, false}) {
        // The messages the component says it has handled. Taking DragOver is what makes it the
        // target of the drag, and leaving out Drop gives a component that accepts the drag but not
        // the files.
        panel->handles = takesDrop ? std::set<std::int32_t>{MouseMessage::DragOver, MouseMessage::Drop}
                                   : std::set<std::int32_t>{MouseMessage::DragOver};
        for (int mode : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "run mode " << mode << (takesDrop ? "" : ", drop not taken"));
            const ScopedRunMode runMode{mode};
            panel->received.clear();
            EXPECT_EQ(Target().OnDragEnter(drop, 0, onPanel), DROPEFFECT_COPY);
            // The result is the component's own answer to the drop.
            EXPECT_EQ(Target().OnDrop(drop, DROPEFFECT_COPY, onPanel), takesDrop);
            // No separate move is sent here, so the first DragOver comes from the enter and the
            // second from the drop. DragLeave closes the sequence even when the component did not
            // take the drop.
            EXPECT_EQ(panel->Codes(), (Codes{MouseMessage::DragOver, MouseMessage::DragOver, MouseMessage::Drop, MouseMessage::DragLeave}));
            ASSERT_EQ(panel->received.size(), 4u);
            EXPECT_EQ(panel->received[2].files, std::vector<CString>{CString(path.c_str())});
            EXPECT_FLOAT_EQ(panel->received[2].x, 2.5f) << "schematic pixel / zoom";
            EXPECT_FLOAT_EQ(panel->received[2].y, 3.0f);
            // The target is let go after the drop, so the next drag starts without one.
            EXPECT_EQ(window.GetFileDrop().GetDragTarget(), nullptr);
            EXPECT_EQ(Components(), std::vector<CInst*>{panel}) << "the component took the drag: nothing is made";
        }
    }
    EXPECT_TRUE(recorded.empty());
}

TEST_F(FileDropTest, DragLeaveTellsTheComponentThatTookTheDragAtTheCursorOnce) {
    MouseRecorder* panel = MouseRecorder::AddTo(Root(), 2, 2);
    panel->handles = {MouseMessage::DragOver};
    // These paths lead to no files, which does not matter: during a drag only the names are passed
    // on.
    const DropDataObject drop = Files({"/a/one.png", "/b/two.hom"});
    Target().OnDragEnter(drop, 0, POINT{20, 20});
    // A leave carries no point, so the position comes from the cursor. It is set to client (40,
    // 56), which is (5, 7) at zoom 8 and differs from the (2.5, 2.5) where the drag entered.
    POINT cursor{40, 56};
    window.ClientToScreen(&cursor);
    SetCursorPos(cursor.x, cursor.y);
    Target().OnDragLeave();
    // The first leave has already let the component go, so this one must send nothing.
    Target().OnDragLeave();
    ASSERT_EQ(panel->Codes(), (Codes{MouseMessage::DragOver, MouseMessage::DragLeave}));
    EXPECT_FLOAT_EQ(panel->received[1].x, 5);
    EXPECT_FLOAT_EQ(panel->received[1].y, 7);
    // A leave carries no data either, so the names are the ones kept from the enter.
    EXPECT_EQ(panel->received[1].files, (std::vector<CString>{"/a/one.png", "/b/two.hom"}));
    EXPECT_EQ(window.GetFileDrop().GetDragTarget(), nullptr);
}

}  // namespace
