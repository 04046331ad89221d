/*
 * Checks how a library entry reads, writes, draws and places a module kept in a file. Most tests
 * put a file together byte by byte from a header and a module record, write it to a temporary
 * folder and hand its path to Load or ReadFile. Load reports the version, can stop after the
 * header and lets archive errors through as exceptions, while ReadFile turns them into false. The
 * record comes from a small engine with one linked pair of ports, which also supplies the module
 * for the tests of saving, pictures, copies and the system folder.
 */
#include "editor/CModule.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/UseBitmapPoolIndex.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/ExportRig.h"
#include "support/ModulePorts.h"
#include "support/TempFolder.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::StoreToBytes;
using qm::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Replaces whatever the file held. The stream closes when the function returns, so the bytes can
// be read back at once. The folder must already exist.
void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty result and no error, so a comparison with expected
// bytes then fails.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString Sys(const std::string& path) { return CString(path.c_str()); }

// A module with a Float input port linked straight to a Float output port, inside an engine.
struct ThruModule {
    // The fixture creates and owns both ports and the link. The pointers kept here are borrowed
    // from it.
    ThruModule() {
        in = fixture.AddIn(0, 3, 3);
        out = fixture.AddOut(8, 3, 5);
        fixture.module->ArrangeConnectors();
        link = ConnectAndNotify(*fixture.module, *in->GetPortConnector(), *out->GetPortConnector());
    }
    // The module's own record, as a module file carries it.
    Bytes Record() const {
        // The scope object has to live until Save returns, since its setting must be in force
        // while the record is written.
        const BitmapPoolIndexOffScope ownBitmaps;
        return StoreToBytes([&](CArchive& ar) { fixture.module->Save(ar); });
    }

    // Everything below points into this fixture and is valid only as long as it lives.
    PortedModuleFixture fixture;
    CInstAllIn* in;
    CInstAllOut* out;
    CLink* link;
};

// The header fields of a module file at a version from 130 on, where every field is present.
ArchiveBytes CurrentHeader(std::uint16_t version, const std::string& name, const std::vector<std::int32_t>& types) {
    ArchiveBytes b;
    // After the version and the name come the length of a block that readers skip, here 0, and
    // then the number of connector types.
    b.U16(version).ShortString(name).U32(0).I32(std::int32_t(types.size()));
    for (std::int32_t type : types) b.I32(type);
    b.U8(1);
    // Two more bytes stand here in files before 156, so leaving them out for such a version would
    // shift every later field.
    if (version < 156) b.U8(0).U8(0);
    // In order: the help text, an empty former tag, the reserved word, the front-panel flag, a
    // size of 6 by 3 and a list of one tag.
    b.ShortString("help").ShortString("").U16(0).U8(0).F32(6).F32(3).I32(1).ShortString("tag");
    return b;
}

class CModuleFiles : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder.Path() + "/" + name; }
    // Writing the same name again replaces the content under an unchanged path, which some tests
    // use to swap a file behind an entry's back.
    CString Write(const std::string& name, const Bytes& bytes) {
        WriteFileBytes(PathOf(name), bytes);
        return Sys(PathOf(name));
    }

    // Each test has its own fixture object and so its own folder, and file names can repeat
    // between tests.
    TempFolder folder;
};

// --- Reading the header

TEST_F(CModuleFiles, ConnectorTypesAboveFiveMoveDownInFilesBefore146) {
    struct Case {
        std::uint16_t version;
        std::vector<ConnectorTypeId> expected;
    };
    // At 145 the type 6 becomes 5 and 40 becomes 39, while 1 and 5 stay as they are. From 146 on
    // the numbers are taken unchanged.
    const Case cases[] = {{145, {1, 5, 5, 39}}, {146, {1, 5, 6, 40}}, {160, {1, 5, 6, 40}}};
    for (const Case& c : cases) {
        CModule entry;
        std::int16_t version = 0;
        // No record follows the header in this file, so the load succeeds only because it is asked
        // for the header alone.
        ASSERT_TRUE(entry.Load(Write("types.hom", CurrentHeader(c.version, "Mixer", {1, 5, 6, 40}).Get()), true, version))
            << c.version;
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(entry.GetConnectorTypes(), c.expected) << c.version;
        // The lookup works on the converted numbers, so at 145 it is asked for 5 and not for the 6
        // in the file.
        EXPECT_TRUE(entry.HasConnectorType(c.expected[2]));
        EXPECT_EQ(entry.GetModule(), nullptr);
        EXPECT_EQ(entry.GetName(), CString("Mixer"));
        EXPECT_EQ(entry.GetHelpText(), CString("help"));
        EXPECT_EQ(entry.GetTags(), std::vector<CString>{"tag"});
        EXPECT_EQ(entry.GetSizeAtScale1().Width, 6);
        EXPECT_EQ(entry.GetSizeAtScale1().Height, 3);
    }
}

// The former single tag, the reserved field, the front-panel flag, the size and the tag list
// come in one by one as the versions go up.
TEST_F(CModuleFiles, OlderHeadersHaveFewerFields) {
    // Only the bytes after the help text differ between the cases, so each one lists just those. A
    // width of -1 means that the file carries no size and none is checked.
    struct Case {
        const char* what;
        std::uint16_t version;
        ArchiveBytes afterHelp;
        std::vector<CString> tags;
        bool frontPanel;
        float width;
    };
    // Each version is a sample from the range that has its set of fields, not necessarily the
    // first with it. An empty former tag gives no tag at all, and once there is a tag list the
    // former tag is read past and dropped.
    const Case cases[] = {
        {"no former tag, no reserved field", 90, ArchiveBytes(), {}, false, -1},
        {"a former tag, no reserved field", 99, ArchiveBytes().ShortString("Old"), {"Old"}, false, -1},
        {"a single reserved byte", 110, ArchiveBytes().ShortString("Old").U8(7), {"Old"}, false, -1},
        {"a reserved word", 120, ArchiveBytes().ShortString("Old").U16(7), {"Old"}, false, -1},
        {"a front-panel flag", 122, ArchiveBytes().ShortString("Old").U16(0).U8(1), {"Old"}, true, -1},
        {"a size", 129, ArchiveBytes().ShortString("Old").U16(0).U8(1).F32(9).F32(4), {"Old"}, true, 9},
        {"an empty former tag", 129, ArchiveBytes().ShortString("").U16(0).U8(0).F32(9).F32(4), {}, false, 9},
        {"a tag list, the former tag unused", 130,
         ArchiveBytes().ShortString("Old").U16(0).U8(0).F32(9).F32(4).I32(2).ShortString("A").ShortString("B"),
         {"A", "B"}, false, 9},
    };
    for (const Case& c : cases) {
        ArchiveBytes file;
        // All these versions lie before 156, so the two additional bytes are present in every
        // case.
        file.U16(c.version).ShortString("M").U32(0).I32(1).I32(2).U8(1).U8(0).U8(0).ShortString("Helps");
        const Bytes& tail = c.afterHelp.Get();
        file.Raw(tail.data(), tail.size());
        // A record that names no type: reading past the header would fail.
        file.U16(14);
        CModule entry;
        std::int16_t version = 0;
        ASSERT_TRUE(entry.Load(Write("old.hom", file.Get()), true, version)) << c.what;
        EXPECT_EQ(entry.GetHelpText(), CString("Helps")) << c.what;
        EXPECT_EQ(entry.GetTags(), c.tags) << c.what;
        EXPECT_EQ(entry.HasFrontPanel(), c.frontPanel) << c.what;
        EXPECT_EQ(entry.GetConnectorTypes(), std::vector<ConnectorTypeId>{2}) << c.what;
        if (c.width > 0) {
            // The stored width is for scale 1, so 9 has to come back as 18 at scale 2.
            EXPECT_EQ(entry.GetWidthScaled(2), 2 * c.width) << c.what;
        }
    }
}

TEST_F(CModuleFiles, TagsAreReadFromTheFirstFileOnly) {
    CModule entry;
    std::int16_t version = 0;
    ASSERT_TRUE(entry.Load(Write("a.hom", CurrentHeader(160, "A", {}).Get()), true, version));
    // The second load replaces the name but must leave these tags alone, so that tags set on an
    // entry survive reading a file again.
    entry.SetTags({"mine"});
    ASSERT_TRUE(entry.Load(Write("b.hom", CurrentHeader(160, "B", {}).Get()), true, version));
    EXPECT_EQ(entry.GetTags(), std::vector<CString>{"mine"});
    EXPECT_EQ(entry.GetName(), CString("B"));
}

// The replacement happens while reading, so the entry has a name to show even when the file has
// none.
TEST_F(CModuleFiles, AnEmptyNameBecomesUnnamedModule) {
    CModule entry;
    std::int16_t version = 0;
    ASSERT_TRUE(entry.Load(Write("noname.hom", CurrentHeader(160, "", {}).Get()), true, version));
    EXPECT_EQ(entry.GetName(), CString("Unnamed Module"));
}

TEST_F(CModuleFiles, VersionsOutsideTheEngineRangeAreRefusedForGood) {
    const ThruModule thru;
    ArchiveBytes good = CurrentHeader(160, "Good", {2, 2});
    // Each Record() call saves the module afresh. The first temporary lives to the end of the
    // statement, so its data stays valid, and the size from the second call fits because saving
    // the same module gives the same length.
    good.Raw(thru.Record().data(), thru.Record().size());
    // One version is just above the newest accepted, one is below the range, and 0xFFFF comes back
    // as -1 because the version is a signed 16-bit number.
    for (std::uint16_t refused : {std::uint16_t(161), std::uint16_t(77), std::uint16_t(0xFFFF)}) {
        CModule entry;
        std::int16_t version = 0;
        const CString path = Write("versioned.hom", CurrentHeader(refused, "Later", {2}).Get());
        // The refusal is an ordinary false and not an exception. The header has been read by then,
        // so the name is set, but the path stays empty.
        EXPECT_FALSE(entry.Load(path, false, version)) << refused;
        EXPECT_EQ(version, std::int16_t(refused));
        EXPECT_EQ(entry.GetName(), CString("Later"));
        EXPECT_EQ(entry.GetPath(), CString());
        // The same file, now readable, is not opened again.
        Write("versioned.hom", good.Get());
        EXPECT_FALSE(entry.Load(path, false, version)) << refused;
        EXPECT_FALSE(entry.ReadFile(path)) << refused;
        EXPECT_EQ(entry.GetModule(), nullptr);
        EXPECT_EQ(entry.GetName(), CString("Later"));
        // The refusal is remembered by the entry and not tied to the file, so a new entry reads
        // the same path without trouble.
        CModule fresh;
        EXPECT_TRUE(fresh.ReadFile(path)) << refused;
    }
}

TEST_F(CModuleFiles, AnEmptyPathOrAMissingFileLoadsNothing) {
    CModule entry;
    std::int16_t version = 0;
    EXPECT_FALSE(entry.Load(CString(), false, version));
    EXPECT_FALSE(entry.Load(Sys(PathOf("missing.hom")), false, version));
    EXPECT_FALSE(entry.ReadFile(Sys(PathOf("missing.hom"))));
    EXPECT_EQ(entry.GetModule(), nullptr);
    // With nothing loaded the scaled width answers -1, while the size at scale 1 is 0.
    EXPECT_EQ(entry.GetWidthScaled(1), -1);
    EXPECT_EQ(entry.GetSizeAtScale1().Width, 0);
    EXPECT_FALSE(entry.EnsurePicture(40, 20));
    EXPECT_FALSE(entry.HasConnectorType(2));
    // Not refused for good: the file may still come.
    const ThruModule thru;
    ArchiveBytes file = CurrentHeader(160, "Later", {2, 2});
    file.Raw(thru.Record().data(), thru.Record().size());
    EXPECT_TRUE(entry.ReadFile(Write("missing.hom", file.Get())));
}

// --- Whole files

TEST_F(CModuleFiles, SaveThenReadFileGivesTheSameModuleWithItsPortsAndLink) {
    const ThruModule thru;
    // The entry's module stands at 0, 0 and belongs to no engine, unlike the one in the fixture.
    CModule source("Thru", thru.fixture.module);
    ASSERT_NE(source.GetModule(), nullptr);
    EXPECT_EQ(source.GetModule()->GetX(), 0);
    EXPECT_EQ(source.GetModule()->GetY(), 0);
    EXPECT_EQ(source.GetModule()->GetSynth(), nullptr);
    source.SetTags({"Filters"});
    // Neither of the two folders exists yet, so Save has to create them.
    const CString path = Sys(PathOf("nested/deeper/Thru.hom"));
    ASSERT_TRUE(source.Save(path));
    EXPECT_EQ(source.GetPath(), path);

    CModule read;
    ASSERT_TRUE(read.ReadFile(path));
    EXPECT_EQ(read.GetPath(), path);
    EXPECT_EQ(read.GetName(), CString("Thru"));
    EXPECT_EQ(read.GetTags(), std::vector<CString>{"Filters"});
    // The list has one type for the Float input and one for the Float output.
    EXPECT_EQ(read.GetConnectorTypes(), (std::vector<ConnectorTypeId>{2, 2}));
    CInstCustom* module = read.GetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetContents().GetComponentCount(), 2);
    ASSERT_EQ(module->GetContents().GetLinks().size(), 1u);
    const CLink* link = module->GetContents().GetLinks()[0];
    // The ends of the link must be the ports of the module just read, which shows that the link
    // was rebuilt between the new objects.
    EXPECT_EQ(link->GetSource()->GetOwner(), module->GetInputPorts().at(0));
    EXPECT_EQ(link->GetTarget()->GetOwner(), module->GetOutputPorts().at(0));
    EXPECT_EQ(module->GetInputCount(), 1u);
    EXPECT_EQ(module->GetOutputCount(), 1u);
    EXPECT_EQ(read.GetWidthScaled(1), thru.fixture.module->GetBodyRect(1).Width);
    EXPECT_EQ(read.GetHeightScaled(1), thru.fixture.module->GetBodyRect(1).Height);

    const Bytes first = ReadFileBytes(PathOf("nested/deeper/Thru.hom"));
    // Saving what was read gives the same bytes again, so nothing is lost or reordered on the way
    // through the entry.
    ASSERT_TRUE(read.Save(Sys(PathOf("again.hom"))));
    EXPECT_EQ(ReadFileBytes(PathOf("again.hom")), first);
}

TEST_F(CModuleFiles, SaveWritesTheHeaderFieldsInOrderThenTheRecord) {
    const ThruModule thru;
    const Bytes record = thru.Record();
    ArchiveBytes source;
    // A skipped block and a reserved byte of 0, which the entry does not keep.
    source.U16(160).ShortString("Adder").U32(3).Bytes({9, 9, 9}).I32(2).I32(2).I32(2).U8(0);
    source.ShortString("Adds two").ShortString("").U16(0).U8(1).F32(8).F32(4.5f).I32(2).ShortString("Mix").ShortString("Dyn");
    source.Raw(record.data(), record.size());
    CModule entry;
    ASSERT_TRUE(entry.ReadFile(Write("source.hom", source.Get())));
    ASSERT_TRUE(entry.Save(Sys(PathOf("saved.hom"))));

    // This differs from the source in two places only: the skipped block is written with length 0
    // and no bytes, and the reserved byte is 1 where the source had 0. All the other fields, the
    // record included, come back unchanged.
    ArchiveBytes expected;
    expected.U16(160).ShortString("Adder").U32(0).I32(2).I32(2).I32(2).U8(1);
    expected.ShortString("Adds two").ShortString("").U16(0).U8(1).F32(8).F32(4.5f);
    expected.I32(2).ShortString("Mix").ShortString("Dyn");
    expected.Raw(record.data(), record.size());
    EXPECT_EQ(ReadFileBytes(PathOf("saved.hom")), expected.Get());
}

TEST_F(CModuleFiles, RmoFilesHoldOnlyAVersionAndTheRecord) {
    const ThruModule thru;
    ArchiveBytes file;
    // The version follows four leading bytes, and the record comes straight after it with no name,
    // types or tags between.
    file.U32(0xDEADBEEF).U16(160);
    file.Raw(thru.Record().data(), thru.Record().size());
    const CString path = Write("plain.rmo", file.Get());

    CModule headerOnly;
    std::int16_t version = 0;
    // There is no header to stop after, so a header-only load of such a file returns false and
    // does not throw.
    EXPECT_FALSE(headerOnly.Load(path, true, version));
    CModule entry;
    ASSERT_TRUE(entry.Load(path, false, version));
    EXPECT_EQ(version, 160);
    ASSERT_NE(entry.GetModule(), nullptr);
    EXPECT_EQ(entry.GetModule()->GetContents().GetComponentCount(), 2);
    // The file lists no connector types, so these have to come from the loaded module's own ports.
    EXPECT_EQ(entry.GetConnectorTypes(), (std::vector<ConnectorTypeId>{2, 2}));
    // The extension is told ignoring case, as the file drop tells it.
    CModule upper;
    ASSERT_TRUE(upper.ReadFile(Write("plain.RMO", file.Get())));
    EXPECT_EQ(upper.GetModule()->GetContents().GetComponentCount(), 2);
    CModule upperHeaderOnly;
    EXPECT_FALSE(upperHeaderOnly.Load(Write("plain.Rmo", file.Get()), true, version));
}

TEST_F(CModuleFiles, BrokenFilesReadNothingAndSayWhy) {
    const ThruModule thru;
    ArchiveBytes whole = CurrentHeader(160, "Whole", {2, 2});
    // Measured before the record is added, so that the cuts below can be placed on either side of
    // the border between header and record.
    const std::size_t headerSize = whole.Get().size();
    whole.Raw(thru.Record().data(), thru.Record().size());
    const Bytes& bytes = whole.Get();

    // Catches message boxes from here to the end of the test, to prove that reading a broken file
    // does not show one by itself.
    CapturingMessageSink sink;
    // Cut inside the version, the header, the record's type id and the record's body.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), headerSize - 2, headerSize + 1, headerSize + 8,
                            bytes.size() - 1}) {
        CModule entry;
        // A cut of 1 leaves half the version and a cut of 5 ends inside the name. One byte past
        // the header splits the record's two-byte type id, and the last cut lacks only the final
        // byte of the body.
        EXPECT_FALSE(entry.ReadFile(Write("cut.hom", Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)))))
            << cut;
        EXPECT_EQ(entry.GetModule(), nullptr) << cut;
        EXPECT_EQ(entry.GetPath(), CString()) << cut;
    }
    EXPECT_TRUE(sink.MessageBoxes().empty());

    // Counts beyond what the file holds are refused before anything is made.
    struct Bad {
        const char* what;
        ArchiveBytes file;
    };
    // Every count here promises far more than the few bytes that follow, or is negative. It has to
    // be compared with what is left in the file before memory is reserved for it.
    const Bad bad[] = {
        {"skipped block", ArchiveBytes().U16(160).ShortString("M").U32(0x7FFFFFFF)},
        {"type count", ArchiveBytes().U16(160).ShortString("M").U32(0).I32(0x40000000)},
        {"negative type count", ArchiveBytes().U16(160).ShortString("M").U32(0).I32(-1)},
        {"tag count", ArchiveBytes().U16(160).ShortString("M").U32(0).I32(0).U8(1).ShortString("").ShortString("")
                          .U16(0).U8(0).F32(6).F32(3).I32(1000)},
    };
    for (const Bad& b : bad) {
        CModule entry;
        EXPECT_FALSE(entry.ReadFile(Write("bad.hom", b.file.Get()))) << b.what;
        std::int16_t version = 0;
        // The same file shows the difference between the two calls: ReadFile answers false, while
        // Load lets the exception reach its caller.
        EXPECT_THROW(entry.Load(Sys(PathOf("bad.hom")), true, version), CArchiveException) << b.what;
    }

    // A record of a type the engine does not know: the engine's own load message as the reason,
    // left to the caller to show.
    ArchiveBytes unknown = CurrentHeader(160, "Unknown", {});
    unknown.U16(14).U16(0);
    CModule entry;
    CString reason;
    // The optional second argument receives the message, and showing it is up to the caller.
    EXPECT_FALSE(entry.ReadFile(Write("unknown.hom", unknown.Get()), &reason));
    EXPECT_EQ(reason, CString("Schematic Load: Type (14) not found"));
    EXPECT_TRUE(sink.MessageBoxes().empty());

    // A top record that is not a module.
    ArchiveBytes primitive = CurrentHeader(160, "Primitive", {});
    // Only a type id follows the header here. The entry still has no module afterwards, just as
    // after the failed read before it.
    primitive.U16(7);
    EXPECT_FALSE(entry.ReadFile(Write("primitive.hom", primitive.Get())));
    EXPECT_EQ(entry.GetModule(), nullptr);
}

// Taking three bytes off the end removes the letters of the last tag but leaves its length, so the
// string runs past the end of the file.
TEST_F(CModuleFiles, ATruncatedFileRaisesTheArchiveErrorFromLoad) {
    const Bytes bytes = CurrentHeader(160, "Cut", {2}).Get();
    CModule entry;
    std::int16_t version = 0;
    EXPECT_THROW(entry.Load(Write("cut.hom", Bytes(bytes.begin(), bytes.end() - 3)), true, version), CArchiveException);
}

TEST_F(CModuleFiles, AFailedSaveKeepsTheOldFile) {
    const ThruModule thru;
    CModule entry("Thru", thru.fixture.module);
    const Bytes old(40, 0x5A);
    const CString path = Write("kept.hom", old);
    // The size limit applies to the whole process, and a lowered hard limit cannot be raised again
    // without privileges, so the save runs in a child. Its exit code is 0 when Save fails as
    // expected, 1 when it succeeds and 90 when the limit could not be set.
    const int code = qm::test::RunInChildProcess([&] {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error that Save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20, 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        return entry.Save(path) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(PathOf("kept.hom")), old);
    // Only the old file may be in the folder, so a failed save must not leave a partly written one
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);
}

// --- Picture and placement

TEST_F(CModuleFiles, PictureSizeIsTheRoundedSizePlusTheMargins) {
    const ThruModule thru;
    CModule entry("Thru", thru.fixture.module);
    // The size is rounded and 10 is added for the margins: 40.5 becomes 41 and gives 51, and 20.4
    // becomes 20 and gives 30.
    EXPECT_TRUE(entry.EnsurePicture(40.5f, 20.4f));
    ASSERT_NE(entry.GetPicture(), nullptr);
    EXPECT_EQ(entry.GetPicture()->GetWidth(), 51u);
    EXPECT_EQ(entry.GetPicture()->GetHeight(), 30u);
    // 40.6 and 19.6 also round to 41 and 20, so the picture already fits and false says that no
    // new one was made. The 40.4 below rounds to 40 and does need one.
    EXPECT_FALSE(entry.EnsurePicture(40.6f, 19.6f));
    EXPECT_TRUE(entry.EnsurePicture(40.4f, 20.4f));
    EXPECT_EQ(entry.GetPicture()->GetWidth(), 50u);
    EXPECT_EQ(entry.GetPicture()->GetHeight(), 30u);
    // Unloading keeps the picture.
    entry.Unload();
    EXPECT_EQ(entry.GetModule(), nullptr);
    EXPECT_NE(entry.GetPicture(), nullptr);
}

TEST_F(CModuleFiles, ThePictureShowsTheModuleInsideItsMarginWithoutShadows) {
    const ThruModule thru;
    CModule entry("Thru", thru.fixture.module);
    // The flag is global. It is switched on here so that the test can see it come back as 1 after
    // the drawing has gone without shadows.
    ComponentShadowFlag = 1;
    Gdiplus::Bitmap canvas(80, 60, Gdiplus::PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics graphics(&canvas);
        entry.DrawPicture(&graphics, Gdiplus::RectF(10, 10, 40, 30));
    }
    EXPECT_EQ(ComponentShadowFlag, 1);
    auto alphaAt = [&](int x, int y) {
        Gdiplus::Color colour;
        canvas.GetPixel(x, y, &colour);
        return colour.GetA();
    };
    // It is enough that something is drawn in the rectangle; the exact look is not compared.
    int inside = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 50; ++x) inside += alphaAt(x, y) > 0;
    EXPECT_GT(inside, 0);
    // Nothing lands beyond the picture's margin.
    for (int x = 0; x < 80; ++x) {
        // Row 2 lies 8 above the target rectangle and row 50 lies 10 below its last row at 39, so
        // a shadow or an overrun would show there.
        EXPECT_EQ(alphaAt(x, 2), 0) << x;
        EXPECT_EQ(alphaAt(x, 50), 0) << x;
    }
}

TEST_F(CModuleFiles, ACopyGoesToTheRoundedGridPointWithTheTargetsEngine) {
    ThruModule thru;
    CModule entry("Thru", thru.fixture.module);
    CSynth& synth = thru.fixture.synth;
    CInstCustom* root = thru.fixture.root;
    // Adding a copy may raise the engine's update depth for a while, but it has to be back at this
    // value afterwards.
    const int depth = synth.GetUpdateDepth();
    const int before = root->GetContents().GetComponentCount();

    // The position is divided by the grid size and rounded: 100 / 8 = 12.5 gives 13, and 45 / 8 =
    // 5.625 gives 6.
    CInst* copy = entry.CreateInstance(root, 100, 45, 8);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetX(), 13);
    EXPECT_EQ(copy->GetY(), 6);
    EXPECT_EQ(copy->GetParent(), root);
    EXPECT_EQ(copy->GetSynth(), &synth);
    EXPECT_EQ(root->GetContents().GetComponentCount(), before + 1);
    EXPECT_EQ(root->GetContents().GetComponents().back().get(), copy);
    EXPECT_EQ(static_cast<CInstCustom*>(copy)->GetContents().GetLinks().size(), 1u);
    EXPECT_EQ(synth.GetUpdateDepth(), depth);

    // The point is rounded to whole numbers before the division. 99.6 becomes 100 and so gives 13,
    // where 99.6 / 8 = 12.45 would have given 12.
    CInst* viaInterface = entry.InstantiateInto(*root, Gdiplus::PointF(99.6f, 44.6f), 8);
    ASSERT_NE(viaInterface, nullptr);
    EXPECT_EQ(viaInterface->GetX(), 13);
    EXPECT_EQ(viaInterface->GetY(), 6);

    // Without a parent, or with a grid size of 0 that cannot be divided by, nothing is made. The
    // count below confirms that only the two good calls added a component.
    EXPECT_EQ(entry.CreateInstance(nullptr, 100, 45, 8), nullptr);
    EXPECT_EQ(entry.CreateInstance(root, 100, 45, 0), nullptr);
    EXPECT_EQ(root->GetContents().GetComponentCount(), before + 2);

    CModule unloadable;
    // This entry has neither a module nor a path to load one from.
    EXPECT_EQ(unloadable.CreateInstance(root, 100, 45, 8), nullptr);
}

TEST_F(CModuleFiles, SystemModulesLieInTheApplicationsSystemLibrary) {
    const qm::test::ScopedRunMode editor(0);
    // The temporary folder stands in as the application's folder, so the paths below are judged
    // relative to it.
    const qm::test::ScopedApplicationFolder application(Sys(folder.Path()));
    const ThruModule thru;
    struct Case {
        std::string path;
        bool system;
    };
    // Both kinds of slash count as separators and folders below System are included, but the
    // folder names must match in case.
    const Case cases[] = {
        {"/Modules/System/Thru.hom", true},
        {"\\Modules\\System\\Filters\\Thru.hom", true},
        {"/Modules/Mine/Thru.hom", false},
        {"/modules/system/Thru.hom", false},
    };
    CModule unsaved("Thru", thru.fixture.module);
    // An entry that was never saved has no path and so cannot lie in the system library.
    EXPECT_FALSE(unsaved.IsSystemModule());
    for (const Case& c : cases) {
        CModule entry("Thru", thru.fixture.module);
        ASSERT_TRUE(entry.Save(Sys(folder.Path() + c.path))) << c.path;
        EXPECT_EQ(entry.IsSystemModule(), c.system) << c.path;
    }
}

}  // namespace
