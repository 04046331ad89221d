/*
 * Drives a bitmap component through its trigger inputs, its saved record and its direct load
 * calls, then checks which entry of the synth's bitmap pool it holds and what it sends. Input 0
 * supplies a path; trigger 1 loads that file, 2 pastes from the clipboard and 3 clears. Outputs 0,
 * 1 and 2 carry the bitmap, its width and its height, and a change of picture sends on all three.
 * Records hold either a pool index or an inline PNG, so tests build the bytes by hand and compare
 * holders, reference counts and pool size afterwards.
 */
#include "components/frontpanel/CInstBitmapFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/CBitmapPool.h"
#include "core/CSharedBitmap.h"
#include "core/GdiplusHelpers.h"
#include "core/SynthWindowLink.h"
#include "core/UseBitmapPoolIndex.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/BitmapRig.h"
#include "support/IndependentPngReader.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"
#include "support/TempFolder.h"
#include "window/IClipboard.h"

using namespace qm::test;

namespace {

constexpr std::int16_t kBitmapFile = 105;

// Encodes through GDI+ into memory. The checks here don't stop the caller: after a failed save it
// still gets whatever bytes the stream holds.
std::vector<BYTE> Png(Gdiplus::Bitmap& image) {
    CLSID png{};
    EXPECT_GE(GetEncoderClsid(u"image/png", &png), 0);
    MemoryStream stream;
    EXPECT_EQ(image.Save(&stream, &png), Gdiplus::Ok);
    return stream.Data();
}

std::string WriteFile(const TempFolder& folder, const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = folder.Path() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a caller can open the returned path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The cast is unchecked, so the rig must have been built with kBitmapFile.
CInstBitmapFile& File(BitmapRig& rig) { return *static_cast<CInstBitmapFile*>(rig.component); }

std::vector<BYTE> Saved(CInst& component) {
    return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
}

void Load(CInst& component, const std::vector<BYTE>& bytes, std::int16_t version) {
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
}

// The property record of a component that has never had a panel: closed, no link.
ArchiveBytes NoPanel() { return ArchiveBytes().U8(0).U8(0); }

// Six pixels for a 3 by 2 picture, the first being (0, 0). Four are opaque, one has alpha 0x80 and
// one is fully transparent, so tests can tell exact colour round trips from those that keep only
// the alpha.
const std::vector<Gdiplus::ARGB> kPixels = {0xFFFF0000, 0xFF00FF00, 0x80FFFFFF, 0xFF0000FF, 0x00000000, 0xFF123456};

// Members initialise in declaration order, and path is built from both folder and picture, so it
// has to stay below them. GoogleTest makes a new fixture for each test, which gives each its own
// folder and file.
class BitmapFileTest : public ::testing::Test {
protected:
    ScopedRunMode mode{0};
    TempFolder folder;
    std::unique_ptr<Gdiplus::Bitmap> picture = PictureOf(3, 2, kPixels);
    std::string path = WriteFile(folder, "picture.png", Png(*picture));
};

TEST_F(BitmapFileTest, TwoComponentsLoadingOneFileShareAPoolEntryAndSaveTheSameIndex) {
    BitmapRig a(kBitmapFile);
    CInstCustom* root = a.synth.GetRootModule();
    auto* second = static_cast<CInstBitmapFile*>(
        root->GetContents().AddComponent(CreateComponent(kBitmapFile, &a.synth, root, 0, 0)));
    // Both components read the same source output, so the one path set below reaches the two of
    // them.
    ConnectComponents(*root, a.source->Out(0), *static_cast<CConnectorIn*>(second->GetInputForLink(0)));
    a.source->strings[0] = path.c_str();

    a.Trigger(1);
    // Only input 0 of the second component was connected, so its load trigger is called directly
    // with an id of its own.
    second->L2R_TriggerId(second->NextTriggerId(), 1);

    CBitmapPool& pool = a.synth.GetBitmapPool();
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(File(a).GetHolder(), second->GetHolder());
    // One reference for each component; a second load of the same path adds a reference, not a
    // pool entry.
    EXPECT_EQ(File(a).GetHolder()->GetRefCount(), 2);
    EXPECT_EQ(a.SendsOn(0), 1);
    EXPECT_EQ(a.SendsOn(1), 1);
    EXPECT_EQ(a.SendsOn(2), 1);
    EXPECT_EQ(a.component->R2L_GetInt(0, 1), 3);
    EXPECT_EQ(a.component->R2L_GetInt(0, 2), 2);

    // Seven bytes: two of property record, a 1 for "pooled", then the four-byte index 0. The
    // picture itself is not in the record.
    const std::vector<BYTE> expected = NoPanel().U8(1).I32(0).Get();
    EXPECT_EQ(Saved(*a.component), expected);
    EXPECT_EQ(Saved(*second), expected);
}

TEST_F(BitmapFileTest, AMissingFileLeavesNoBitmapAndSendsNothing) {
    BitmapRig rig(kBitmapFile);
    rig.source->strings[0] = (folder.Path() + "/missing.png").c_str();
    rig.Trigger(1);
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    EXPECT_TRUE(rig.sink->triggers.empty());
    rig.Trigger(3);  // clear sends all three
    EXPECT_EQ(rig.sink->triggers.size(), 3u);
}

TEST_F(BitmapFileTest, WithoutThePoolIndexItStoresAPngThatAnIndependentReaderDecodes) {
    BitmapRig rig(kBitmapFile);
    rig.source->strings[0] = path.c_str();
    rig.Trigger(1);
    std::vector<BYTE> bytes;
    {
        // The switch is off only while saving; the check after the block proves that the scope put
        // it back, since later tests depend on it.
        BitmapPoolIndexOffScope off;
        bytes = Saved(*rig.component);
    }
    EXPECT_TRUE(UseBitmapPoolIndex);
    // Two property bytes, one pooled flag, four length bytes and eight of signature make 15.
    // Asserting more than that keeps the fixed-offset reads below inside the vector.
    ASSERT_GT(bytes.size(), 2u + 1 + 4 + 8);
    EXPECT_EQ(bytes[2], 0);  // not pooled
    std::int32_t length = 0;
    // The length starts at offset 3, which is not aligned for a 32-bit read, hence the copy.
    std::memcpy(&length, &bytes[3], 4);
    ASSERT_EQ(std::size_t(length), bytes.size() - 7);
    const BYTE signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_EQ(std::memcmp(&bytes[7], signature, 8), 0);

    const std::string python = FindPython();
    // The layout checks above have already run by now, so a machine without Python still covers
    // them.
    if (python.empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 is not installed");
    const std::string file = WriteFile(folder, "stored.png", std::vector<BYTE>(bytes.begin() + 7, bytes.end()));
    std::string output;
    ASSERT_TRUE(ReadPngIndependently(python, file, output)) << output;
    // The reader's output is one line with width and height, then one hexadecimal ARGB value per
    // pixel in the order of kPixels.
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "3 2");
    for (Gdiplus::ARGB want : kPixels) {
        ASSERT_TRUE(std::getline(lines, line));
        const auto got = Gdiplus::ARGB(std::stoul(line, nullptr, 16));
        // For 0x80FFFFFF only the alpha 0x80 is compared, while 0xFF123456 must match in full.
        if (want >> 24 == 0xFF)
            EXPECT_EQ(got, want) << line;
        else  // premultiplied on the way: alpha kept, colour within rounding
            EXPECT_EQ(got >> 24, want >> 24) << line;
    }
}

TEST_F(BitmapFileTest, RecordsOfEveryLayoutReadBack) {
    const std::vector<BYTE> png = Png(*picture);
    // One stored record and the version to read it with; image says whether a holder must exist
    // after loading.
    struct Case {
        const char* name;
        std::int16_t version;
        std::vector<BYTE> bytes;
        bool image;
    };
    // The version decides where reading starts: at 160 a property record comes first, at 159 the
    // pooled flag does, and at 78 the PNG length does. A record without a usable picture loads
    // without an error and leaves no holder.
    const Case cases[] = {
        {"160, inline", 160, NoPanel().U8(0).U32(std::uint32_t(png.size())).Raw(png.data(), png.size()).Get(), true},
        {"160, inline, none", 160, NoPanel().U8(0).U32(0).Get(), false},
        {"159, no property record", 159, ArchiveBytes().U8(0).U32(std::uint32_t(png.size())).Raw(png.data(), png.size()).Get(), true},
        {"78, no pooled byte", 78, ArchiveBytes().U32(std::uint32_t(png.size())).Raw(png.data(), png.size()).Get(), true},
        {"pooled, none", 160, NoPanel().U8(1).I32(-1).Get(), false},
        {"pooled, outside the pool", 160, NoPanel().U8(1).I32(7).Get(), false},
        {"bytes that do not decode", 160, NoPanel().U8(0).U32(4).U32(0xDEADBEEF).Get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per case means an empty pool, so index 7 is certain to lie outside it and a
        // count of 1 can only come from this record.
        BitmapRig rig(kBitmapFile);
        Load(*rig.component, c.bytes, c.version);
        EXPECT_EQ(File(rig).GetHolder() != nullptr, c.image);
        if (c.image) {
            EXPECT_EQ(rig.component->R2L_GetInt(0, 1), 3);
            EXPECT_EQ(rig.synth.GetBitmapPool().GetCount(), 1);
        }
    }
}

TEST_F(BitmapFileTest, ALengthBeyondTheDataIsRefusedBeforeAnythingIsMade) {
    BitmapRig rig(kBitmapFile);
    // The length claims 2,147,483,632 bytes while only four follow. The load has to throw before
    // the component or the pool changes.
    const std::vector<BYTE> bytes = NoPanel().U8(0).U32(0x7FFFFFF0).U32(0).Get();
    EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { rig.component->LoadData(ar, 160); }), CArchiveException);
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    EXPECT_EQ(rig.synth.GetBitmapPool().GetCount(), 0);
}

TEST_F(BitmapFileTest, ThePooledIndexReadsTheEngineEntry) {
    BitmapRig rig(kBitmapFile);
    std::unique_ptr<Gdiplus::Bitmap> image = PictureOf(3, 2, kPixels);
    CSharedBitmap* entry = rig.synth.GetBitmapPool().AddImage(image);
    // Index 0 names the entry just added, as it is the first in a new pool. The count of 2 below
    // is the component's reference on top of the one that came with AddImage.
    Load(*rig.component, NoPanel().U8(1).I32(0).Get(), 160);
    EXPECT_EQ(File(rig).GetHolder(), entry);
    EXPECT_EQ(entry->GetRefCount(), 2);
    EXPECT_EQ(rig.BitmapOut(), entry->GetImage());
}

TEST_F(BitmapFileTest, StopKeepsTheIndexAndStartTakesTheHolderBack) {
    // The trigger inputs stay unlinked: a link that changes fires its input.
    BitmapRig rig(kBitmapFile, {0});
    rig.source->strings[0] = path.c_str();
    rig.Trigger(1);
    // This raw pointer stays usable after Stop only because the pool keeps entries whose count has
    // dropped to 0.
    const CSharedBitmap* holder = File(rig).GetHolder();
    ASSERT_NE(holder, nullptr);

    rig.component->Stop();
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    // While stopped, the component remembers its picture by pool index alone; -1 means that
    // nothing is waiting to be taken back.
    EXPECT_EQ(File(rig).GetStoppedIndex(), 0);
    EXPECT_EQ(holder->GetRefCount(), 0);  // kept by the pool in the editing run mode
    rig.component->Stop();                // a second stop (an open panel registers too) keeps it
    EXPECT_EQ(File(rig).GetStoppedIndex(), 0);

    rig.component->Start();
    EXPECT_EQ(File(rig).GetHolder(), holder);
    EXPECT_EQ(File(rig).GetStoppedIndex(), -1);
    EXPECT_EQ(holder->GetRefCount(), 1);

    // The module's stop reaches it: it registered with the module when it was made.
    rig.synth.GetRootModule()->Stop();
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    rig.synth.GetRootModule()->Start();
    EXPECT_EQ(File(rig).GetHolder(), holder);

    // Deleted (detached) it lets go and leaves the module's list; its undo takes it all back.
    rig.component->DetachLinks();
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    EXPECT_EQ(holder->GetRefCount(), 0);
    // The module's start must not reach a detached component, so the index stays at 0 until
    // ReattachLinks uses it.
    rig.synth.GetRootModule()->Start();
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    EXPECT_EQ(File(rig).GetStoppedIndex(), 0);
    rig.component->ReattachLinks();
    EXPECT_EQ(File(rig).GetStoppedIndex(), -1);
    EXPECT_EQ(File(rig).GetHolder(), holder);
    // Losing the holder here shows that reattaching also put the component back on the module's
    // list.
    rig.synth.GetRootModule()->Stop();
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
}

// Adds an in-process clipboard and a schematic window, both of which pasting needs. They are
// declared before rig and so outlive it, and TearDown removes both global links before any member
// is destroyed.
class BitmapFilePaste : public BitmapFileTest {
protected:
    void SetUp() override {
        previous = SetClipboard(&clipboard);
        rig.synth.Window().SetSchematicWindow(&window);
    }
    void TearDown() override {
        rig.synth.Window().SetSchematicWindow(nullptr);
        SetClipboard(previous);
    }
    InProcessClipboard clipboard;
    IClipboard* previous = nullptr;
    FakeSchematicWindow window;
    BitmapRig rig{kBitmapFile};
};

TEST_F(BitmapFilePaste, APngOnTheClipboardBecomesANewPoolHolder) {
    clipboard.SetPng(Png(*picture));
    rig.Trigger(2);
    ASSERT_NE(File(rig).GetHolder(), nullptr);
    EXPECT_EQ(rig.synth.GetBitmapPool().GetCount(), 1);
    EXPECT_EQ(rig.SendsOn(0), 1);
    Gdiplus::Color pixel;
    ASSERT_NE(rig.BitmapOut(), nullptr);
    rig.BitmapOut()->GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
}

TEST_F(BitmapFilePaste, AnEmptyClipboardOrOneWithTextChangesNothing) {
    // A picture is loaded first, so the test can tell "left alone" from "cleared" when the pastes
    // find no image.
    rig.source->strings[0] = path.c_str();
    rig.Trigger(1);
    const CSharedBitmap* before = File(rig).GetHolder();
    const std::size_t sends = rig.sink->triggers.size();
    rig.Trigger(2);
    clipboard.SetUtf8Text("text");
    rig.Trigger(2);
    EXPECT_EQ(File(rig).GetHolder(), before);
    EXPECT_EQ(rig.sink->triggers.size(), sends);
}

TEST_F(BitmapFileTest, APictureFromAFileOrFromBytesIsHeldAndSentWhileBadInputKeepsTheOldOne) {
    BitmapRig rig(kBitmapFile);
    ASSERT_TRUE(File(rig).LoadFromFile(path.c_str()));
    const CSharedBitmap* loaded = File(rig).GetHolder();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(rig.sink->triggers.size(), 3u);

    // Four kinds of bad input follow: a missing file, a file that is no image, bytes that do not
    // decode and no bytes at all. Each must return false and leave holder and sends as they were.
    const std::vector<BYTE> broken = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    const std::string text = WriteFile(folder, "not a picture.png", {'h', 'i'});
    EXPECT_FALSE(File(rig).LoadFromFile((folder.Path() + "/missing.png").c_str()));
    EXPECT_FALSE(File(rig).LoadFromFile(text.c_str()));
    EXPECT_FALSE(File(rig).SetFromEncodedImage(broken));
    EXPECT_FALSE(File(rig).SetFromEncodedImage({}));
    EXPECT_EQ(File(rig).GetHolder(), loaded);
    EXPECT_EQ(rig.sink->triggers.size(), 3u) << "nothing sent for what could not be decoded";

    const std::unique_ptr<Gdiplus::Bitmap> other = FilledPicture(5, 4, 0xFF00FF00);
    ASSERT_TRUE(File(rig).SetFromEncodedImage(Png(*other)));
    // Three sends per accepted picture: 3 from the file, 6 after the encoded bytes.
    EXPECT_EQ(rig.sink->triggers.size(), 6u);
    EXPECT_EQ(rig.component->R2L_GetInt(0, 1), 5);
    EXPECT_EQ(rig.component->R2L_GetInt(0, 2), 4);
    EXPECT_EQ(loaded->GetRefCount(), 0) << "the file's picture was let go";
}

// Uses the plain fixture because the paste fixture always sets a window. The clipboard holds a
// valid PNG, so the absent window is the only reason for nothing to arrive.
TEST_F(BitmapFileTest, PasteNeedsASchematicWindow) {
    InProcessClipboard clipboard;
    IClipboard* previous = SetClipboard(&clipboard);
    clipboard.SetPng(Png(*picture));
    BitmapRig rig(kBitmapFile);
    rig.Trigger(2);
    // The clipboard is a local object, so the previous one must be restored before this function
    // returns, or the global pointer would dangle.
    SetClipboard(previous);
    EXPECT_EQ(File(rig).GetHolder(), nullptr);
    EXPECT_TRUE(rig.sink->triggers.empty());
}

}  // namespace
