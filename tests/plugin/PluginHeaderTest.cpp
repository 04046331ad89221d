/*
 * Exercises the header written in front of an exported schematic and the plug-in instance built
 * back from it. A typical test sets up a schematic in a PluginRig, archives it to bytes, then
 * compares those bytes with hand-built ones or creates an effect from them and inspects its top
 * module. Tests that alter or truncate the bytes hand them over with InstallPluginSchematic, which
 * has to come before CreateWith. Several checks rely on the archive ending in two index paths,
 * preset manager first and delay compensation second, each stored as a 32-bit count followed by
 * that many component indices.
 */
#include "plugin/PluginHeader.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CExeExportSettings.h"
#include "streamcode/CodeBuffer.h"
#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/CVst3ExportSettings.h"
#include "core/WindowsTimers.h"
#include "components/frontpanel/CModulePropertiesLink.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"
#include "stream/CInstStreamCode.h"
#include "support/ArchiveBytes.h"
#include "support/PluginRig.h"

using namespace qm::test;
namespace build = qm::pluginbuild;

namespace {

// Reads the fields before the bitmap pool in their order.
struct HeaderFields {
    // The -1 and 0xEE defaults differ from the values the tests expect, so a field that was not
    // loaded cannot pass for a stored 0 or 1.
    std::int16_t programs = -1, parameters = -1;
    CString id;
    BYTE instrument = 0xEE;
    float zoom = 0, reserved = 0;
    CString name, vendor;
    std::int32_t version = 0;
    BYTE reservedByte = 0xEE;
    std::int16_t day = 0, month = 0, year = 0, format = 0;
    BYTE noWaveTables = 0xEE;
    std::int32_t codeSize = 0, rubyTimeout = 0, triggerLimit = 0;
};

// Reads only the front of the archive and ignores what follows triggerLimit. The extraction order
// and the member types set the byte offsets, so changing one field's width shifts every later one.
HeaderFields ReadFields(const std::vector<BYTE>& bytes) {
    HeaderFields f;
    LoadFromBytes(bytes, [&](CArchive& ar) {
        ar >> f.programs >> f.parameters >> f.id >> f.instrument >> f.zoom >> f.reserved >> f.name >> f.vendor >>
            f.version >> f.reservedByte >> f.day >> f.month >> f.year >> f.format >> f.noWaveTables >> f.codeSize >>
            f.rubyTimeout >> f.triggerLimit;
    });
    return f;
}

// Gives the offset of the first match, or bytes.size() when there is none, so a caller has to
// check the result before relying on it.
std::size_t Find(const std::vector<BYTE>& bytes, const std::vector<BYTE>& what) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), what.begin(), what.end()) - bytes.begin());
}

TEST(PluginHeader, FieldsAreWrittenInOrderFromTheSettingsAndTheEngine) {
    PluginRig rig;
    // Each source gets a value that can be recognised later: zoom and trigger limit come from the
    // synth, the Ruby timeout from the global preferences, and the program count from the three
    // presets. All of it has to be in place before Archive() writes the header.
    rig.schematic.synth.GetRootModule()->SetZoom(1.5f);
    rig.schematic.synth.GetRuntime().SetTriggerLimitMode(1);
    GetPreferences().m_rubyTimeout = 777;
    build::AddPresetManager(rig.Module(), {"A", "B", "C"});
    const std::time_t before = std::time(nullptr);
    const std::vector<BYTE> bytes = rig.Archive();
    std::tm utc{};
    gmtime_r(&before, &utc);

    const HeaderFields f = ReadFields(bytes);
    EXPECT_EQ(f.programs, 3);
    EXPECT_EQ(f.parameters, 0);
    EXPECT_EQ(f.id, CString("abcd"));
    EXPECT_EQ(f.instrument, 0);
    EXPECT_EQ(f.zoom, 1.5f);
    EXPECT_EQ(f.name, CString("Test Plug"));
    EXPECT_EQ(f.vendor, CString("Tallowbrook"));
    EXPECT_EQ(f.version, 7);
    EXPECT_EQ(f.reservedByte, 0);
    EXPECT_EQ(f.day, utc.tm_mday);
    // The header stores a calendar month and a full year, while std::tm counts months from 0 and
    // years from 1900.
    EXPECT_EQ(f.month, utc.tm_mon + 1);
    EXPECT_EQ(f.year, utc.tm_year + 1900);
    EXPECT_EQ(f.format, 160);
    EXPECT_EQ(f.noWaveTables, 1);
    EXPECT_EQ(f.codeSize, GetCodeBufferSize());
    EXPECT_EQ(f.rubyTimeout, 777);
    EXPECT_EQ(f.triggerLimit, 1);
    // Field 6 as stored: f32 8.0.
    const std::size_t zoomAt = 2 + 2 + 5 + 1;
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + zoomAt + 4, bytes.begin() + zoomAt + 8),
              (std::vector<BYTE>{0x00, 0x00, 0x00, 0x41}));
}

TEST(PluginHeader, WithoutManagerOrDelayBothPathsAreEmptyAndTheInstanceHasNeither) {
    PluginRig rig;
    const std::vector<BYTE> bytes = rig.Archive();
    EXPECT_EQ(ReadFields(bytes).programs, 0);
    // Two zero counts, one for each empty path, make up the last eight bytes.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 8, bytes.end()), ArchiveBytes().I32(0).I32(0).Get());
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(PluginRig::Plugin(effect)->GetPresetManager(), nullptr);
    EXPECT_TRUE(rig.messages.MessageBoxes().empty());
}

// The first character lands in the highest byte, so "abcd" gives 0x61626364 and anything after the
// fourth character is ignored. Text shorter than four characters is refused.
TEST(PluginHeader, UniqueIdComesFromTheFirstFourCharactersAsUnsignedBytes) {
    struct Case {
        const char* text;
        bool taken;
        std::int32_t id;
    };
    // The literal with \xE9 is split because b, c and d are hex digits and would otherwise be read
    // as part of the escape. Its id exceeds the positive range of a 32-bit signed integer, hence
    // the cast from unsigned.
    const Case cases[] = {
        {"abcd", true, 0x61626364},
        {"abcdef", true, 0x61626364},
        {"\xE9" "bcd", true, static_cast<std::int32_t>(0xE9626364u)},
        {"ab", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t id = 0;
        EXPECT_EQ(PluginUniqueIdFromText(c.text, id), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
    PluginRig rig;
    // With a refused text the instance is still created and carries the fallback id 'NoEf'.
    rig.settings.m_uniqueId = "ab";
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, ('N' << 24) | ('o' << 16) | ('E' << 8) | 'f');
}

TEST(PluginHeader, TheInstrumentFlagMakesASynthOfCategoryTwo) {
    for (bool instrument : {false, true}) {
        PluginRig rig;
        rig.settings.m_kind = instrument ? 1 : 0;
        AEffect* effect = rig.Create();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ((effect->flags & effFlagsIsSynth) != 0, instrument);
        // In VST 2, category 1 is an effect and 2 a synth; the category has to agree with the flag
        // tested above.
        EXPECT_EQ(VstTestHost::Dispatch(effect, effGetPlugCategory), instrument ? 2 : 1);
        EXPECT_EQ(effect->uniqueID, 0x61626364);
    }
}

TEST(PluginHeader, TheStoredFormatVersionIsIgnoredOnReading) {
    PluginRig rig;
    std::vector<BYTE> bytes = rig.Archive();
    // Finds version 7 followed by the zero reserved byte, five bytes in all, then skips day, month
    // and year at two bytes each. That leaves the low byte of the format number.
    const std::size_t formatAt = Find(bytes, ArchiveBytes().I32(7).U8(0).Get()) + 5 + 6;
    ASSERT_EQ(bytes[formatAt], 160);
    // Little-endian 10 27 is 0x2710, so the stored format becomes 10000 instead of 160, and an
    // instance must still come out.
    bytes[formatAt] = 0x10;
    bytes[formatAt + 1] = 0x27;
    InstallPluginSchematic(bytes);
    EXPECT_NE(rig.host.CreateWith(&CreatePluginInstance), nullptr);
}

TEST(PluginHeader, VariantsAndTheirFixedParts) {
    // Indices 0 to 25 have names of their own; 26 and -1 lie just outside the range and fall back
    // to "Fx".
    EXPECT_STREQ(Vst3SubCategoryName(0), "Fx");
    EXPECT_STREQ(Vst3SubCategoryName(13), "Fx|Pitch Shift");
    EXPECT_STREQ(Vst3SubCategoryName(25), "Instrument|Synth|Sampler");
    EXPECT_STREQ(Vst3SubCategoryName(26), "Fx");
    EXPECT_STREQ(Vst3SubCategoryName(-1), "Fx");

    const PluginInfoRecord fresh;
    // Pins the byte layout of a default record, where only the 32-bit 1 and the float 1.0 are not
    // zero.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { fresh.Write(ar); }),
              ArchiveBytes()
                  .U8(0)
                  .ShortString("")
                  .ShortString("")
                  .ShortString("")
                  .ShortString("")
                  .I32(1)
                  .Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                  .U8(0)
                  .U8(0)
                  .F32(1.0f)
                  .I32(0)
                  .Get());

    PluginRig rig;
    CExeExportSettings exe;
    exe.m_name = "Program";
    const std::vector<BYTE> bytes = StoreToBytes([&](CArchive& ar) { WriteExecutableHeader(rig.Module(), ar, exe, true); });
    // Guards the end() - 3 below, which would step before the start of a shorter vector.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 3, bytes.end()), (std::vector<BYTE>{0xFF, 0xFF, 0xFF}));
    // The name is stored as a length byte and seven characters, eight bytes together.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 8), ArchiveBytes().ShortString("Program").Get());
}

// The archive with its two index paths replaced.
std::vector<BYTE> WithPaths(std::vector<BYTE> bytes, const std::vector<std::int32_t>& manager,
                            const std::vector<std::int32_t>& delay) {
    // Drops the two zero counts, so the input must come from a schematic with neither a preset
    // manager nor a delay; otherwise the cut would fall inside a real path. Paths {0} and {} then
    // give the tail 1, 0, 0.
    bytes.resize(bytes.size() - 8);
    ArchiveBytes tail;
    tail.I32(static_cast<std::int32_t>(manager.size()));
    for (std::int32_t i : manager) tail.I32(i);
    tail.I32(static_cast<std::int32_t>(delay.size()));
    for (std::int32_t i : delay) tail.I32(i);
    const auto& extra = tail.Get();
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

// Index 0 reaches the port added below, which is neither a manager nor a delay, so the matching
// message appears. The paths {99} and {5, 0} lead to no component and stay silent. In each case
// the instance is still made.
TEST(PluginHeader, PathsThatReachTheWrongTypeSayWhatIsMissingAndUnresolvedOnesSayNothing) {
    struct Case {
        std::vector<std::int32_t> manager, delay;
        std::vector<CString> messages;
    };
    const Case cases[] = {
        {{0}, {}, {"Could not find preset manager"}},
        {{}, {0}, {"Could not find delay compensation"}},
        {{99}, {5, 0}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        PluginRig rig;
        build::AddPort(rig.Module(), build::kMonoOutputPort, 10, 2, "Out");
        InstallPluginSchematic(WithPaths(rig.Archive(), c.manager, c.delay));
        AEffect* effect = rig.host.CreateWith(&CreatePluginInstance);
        ASSERT_NE(effect, nullptr);
        std::vector<CString> shown;
        for (const auto& box : rig.messages.MessageBoxes()) shown.push_back(box.text);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(PluginRig::Plugin(effect)->GetPresetManager(), nullptr);
    }
}

TEST(PluginHeader, ADelayThreeModulesDeepIsFoundAndItsLatencyBecomesTheInitialDelay) {
    PluginRig rig;
    CInstCustom* level = &rig.Module();
    // Each pass places a new module inside the previous one, leaving level at the innermost.
    for (int depth = 0; depth < 3; ++depth)
        level = static_cast<CInstCustom*>(build::AddComponent(*level, build::kUserModule, 10 + depth, 10));
    // Added before the constant, so it takes index 0 in its module, which is the last step of the
    // path checked below.
    CInst* delay = build::AddComponent(*level, kDelayCompensationTypeId, 20, 4);
    auto* latency = static_cast<CInstPresetFloat*>(build::AddComponent(*level, 189, 4, 4));
    build::LoadRecord(*latency, [](CArchive& ar) { ar << std::int32_t{1} << 128.0f << BYTE{0} << 128.0f << 0.0f << BYTE{0}; });
    // Feeds the constant's 128 into the delay's first input; the effect later reports that number
    // as its initial delay.
    level->LinkPins(latency, delay, 0, 0);
    const std::vector<BYTE> bytes = rig.Archive();
    // A count of 4 and four zeros: three modules, each at index 0 of its parent, and then the
    // delay itself. Five 32-bit values make 20 bytes.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 20, bytes.end()), ArchiveBytes().I32(4).I32(0).I32(0).I32(0).I32(0).Get());

    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->initialDelay, 128);
    EXPECT_EQ(PluginRig::Plugin(effect)->GetInitialDelay(), 128);
}

// Notes whether the tickers were paused when a box came up.
struct TickerPauseSink : IMessageSink {
    // Installs itself on construction and keeps the sink it replaced, which the destructor puts
    // back. Its lifetime must therefore nest inside that of the previous sink.
    TickerPauseSink() : previous(SetMessageSink(this)) {}
    ~TickerPauseSink() override { SetMessageSink(previous); }
    int OnMessageBox(const CString&, const CString&, UINT) override {
        // Samples the global flag at the moment of the box, since it has been reset by the time
        // CreateWith returns.
        pausedAtBox.push_back(LoadOrExportInProgress);
        return IDOK;
    }
    void OnDebugOutput(const CString&) override {}
    IMessageSink* previous;
    std::vector<bool> pausedAtBox;
};

TEST(PluginHeader, TheTickersPauseWhileTheSchematicIsReadAndResumeOnEveryWayOut) {
    PluginRig rig;
    build::AddPort(rig.Module(), build::kMonoOutputPort, 10, 2, "Out");
    // The wrong-type path is there to raise a message box during loading, the one point where the
    // sink can observe the flag.
    const std::vector<BYTE> wrongPath = WithPaths(rig.Archive(), {0}, {});
    TickerPauseSink sink;
    InstallPluginSchematic(wrongPath);
    ASSERT_NE(rig.host.CreateWith(&CreatePluginInstance), nullptr);
    EXPECT_EQ(sink.pausedAtBox, std::vector<bool>{true});
    EXPECT_FALSE(LoadOrExportInProgress);
    // Cutting four bytes removes the delay path's count, so reading fails at the very end and the
    // flag has to be cleared on the failure path too.
    InstallPluginSchematic(std::vector<BYTE>(wrongPath.begin(), wrongPath.end() - 4));
    EXPECT_EQ(rig.host.CreateWith(&CreatePluginInstance), nullptr);
    EXPECT_FALSE(LoadOrExportInProgress);
}

TEST(PluginHeader, CodeComponentsAreExportedWithoutTheirSourceAndRunTheirStoredUnit) {
    PluginRig rig;
    auto* code = static_cast<CInstStreamCode*>(build::AddComponent(rig.Module(), 154, 10, 10));
    CMultiLineStateData state;
    state.text = "streamout secretOut; secretOut = 0.5;";
    code->SetStateData(&state);
    const std::vector<BYTE> bytes = rig.Archive();
    const char* source = "secretOut = 0.5";
    // std::search returns the end iterator when nothing matches, so equality means the source text
    // is absent from the archive.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), source, source + std::strlen(source)), bytes.end());
    // Exporting sets a mode on the live session, and it must be off again afterwards so that later
    // saves of the same schematic are not treated as exports.
    EXPECT_FALSE(rig.schematic.synth.Session().IsExportPass());

    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    CInstCustom* top = PluginRig::Plugin(effect)->GetTopModule();
    auto* loaded = dynamic_cast<CInstStreamCode*>(top->GetContents().GetComponent(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->HasSavedUnit());
    EXPECT_TRUE(loaded->GetState().text.IsEmpty());
    // The text is empty at this point, so the outputs cannot come from compiling it again.
    EXPECT_EQ(loaded->GetOutputCount(), 2u);
    EXPECT_FALSE(top->GetSynth()->Session().IsExportPass());
}

// Code that assembles alike for both targets: each header written for a 32-bit host differs from
// its 64-bit form only in the target mode of the code component's unit.
TEST(PluginHeader, TheSixtyFourBitFlagChoosesTheTargetModeOfTheSavedCodeUnits) {
    PluginRig rig;
    auto* code = static_cast<CInstStreamCode*>(build::AddComponent(rig.Module(), 22, 10, 10));
    CMultiLineStateData state;
    state.text = "streamout y; movaps xmm0, y; addps xmm0, xmm0; movaps y, xmm0;";
    code->SetStateData(&state);
    ASSERT_NE(code->GetCodeUnit(), nullptr);
    const CVst3ExportSettings vst3;
    CExeExportSettings exe;
    exe.m_name = "Program";
    const std::pair<const char*, std::function<void(CArchive&, bool)>> writers[] = {
        {"VST 2", [&](CArchive& ar, bool is64Bit) { WritePluginHeader(rig.Module(), ar, rig.settings, is64Bit); }},
        {"VST 3", [&](CArchive& ar, bool is64Bit) { WriteVst3PluginHeader(rig.Module(), ar, vst3, is64Bit); }},
        {"program", [&](CArchive& ar, bool is64Bit) { WriteExecutableHeader(rig.Module(), ar, exe, is64Bit); }},
    };
    for (const auto& [name, write] : writers) {
        // Runs one writer into a fresh byte vector, so the three header kinds go through the same
        // comparison.
        auto bytes = [&](bool is64Bit) { return StoreToBytes([&](CArchive& ar) { write(ar, is64Bit); }); };
        std::vector<BYTE> wide, narrow;
        // Written again when the date changed between the writes.
        do {
            // The 64-bit form is written on both sides of the 32-bit one. If the two wide copies
            // match, the date did not change in between, and any difference in narrow comes from
            // the flag alone.
            wide = bytes(true);
            narrow = bytes(false);
        } while (bytes(true) != wide);
        // Writing for a 32-bit host must leave the global assembler target at 64-bit, or code
        // compiled afterwards would get the wrong mode.
        EXPECT_EQ(GetAsmTargetMode(), AsmTargetX86_64) << name;
        // Has to stop the test on failure, because the loop below indexes narrow by the size of
        // wide.
        ASSERT_EQ(narrow.size(), wide.size()) << name;
        std::vector<std::size_t> differing;
        for (std::size_t i = 0; i < wide.size(); ++i)
            if (wide[i] != narrow[i]) differing.push_back(i);
        ASSERT_EQ(differing.size(), 1u) << name;
        EXPECT_EQ(wide[differing[0]], AsmTargetX86_64) << name;
        EXPECT_EQ(narrow[differing[0]], AsmTargetX86_32) << name;
    }
    // The component in the open schematic keeps its own 64-bit unit; the 32-bit export does not
    // replace it.
    EXPECT_EQ(code->GetCodeUnit()->GetTargetMode(), AsmTargetX86_64);
}

TEST(PluginHeader, AHeaderThatEndsEarlyMakesNoInstance) {
    PluginRig rig;
    build::AddPresetManager(rig.Module(), {"A"});
    const std::vector<BYTE> whole = rig.Archive();
    // The cuts fall at different depths: 3 bytes end inside the parameter count, 30 inside the
    // vendor string, half the size somewhere in the middle, and one byte short inside the final
    // path count.
    for (std::size_t keep : {std::size_t{3}, std::size_t{30}, whole.size() / 2, whole.size() - 1}) {
        InstallPluginSchematic(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(keep)));
        EXPECT_EQ(rig.host.CreateWith(&CreatePluginInstance), nullptr) << keep;
        // The bad schematic was consumed; the next instance reads the data afresh.
        EXPECT_EQ(GetPluginProcessState().schematicStream, nullptr);
    }
    // After the failed attempts, the complete data must still load in the same process.
    InstallPluginSchematic(whole);
    EXPECT_NE(rig.host.CreateWith(&CreatePluginInstance), nullptr);
}

}  // namespace

namespace {

// The "Properties" input inside the component's loaded panel.
CInstWirelessIn* PanelViewInput(CInst& component) {
    CModulePropertiesLink* link = component.GetPropertiesLink();
    CInstCustom* panel = link ? link->GetPanel() : nullptr;
    if (!panel) return nullptr;
    for (const auto& inner : panel->GetContents().GetComponents())
        if (inner && inner->IsWirelessIn()) return static_cast<CInstWirelessIn*>(inner.get());
    return nullptr;
}

TEST(PluginHeader, AWirelessInputInsideAnOpenPropertyPanelIsServedAgainByItsStoredPath) {
    PluginRig rig;
    build::AddPort(rig.Module(), build::kMonoOutputPort, 10, 2, "Out");
    auto* view = static_cast<CInstWirelessOut*>(build::AddComponent(rig.Module(), CInstWirelessOut::kTypeId, 2, 2, "Properties"));
    view->SetInputType(0, connector_types::kView);
    CInst* colour = build::AddComponent(rig.Module(), 403, 10, 10);
    // The panel has to be open before RematchWireless, since its input must exist for the view to
    // find and serve it. The archive is written after that, with the match in place.
    colour->TogglePanel();
    view->RematchWireless();
    ASSERT_NE(PanelViewInput(*colour), nullptr);
    ASSERT_EQ(view->GetServedInputs(), std::vector<CInstWirelessIn*>{PanelViewInput(*colour)});

    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    CInstCustom* top = PluginRig::Plugin(effect)->GetTopModule();
    // Looks up the loaded components by the indices of the originals, which relies on export and
    // loading keeping their order.
    auto* loadedView = static_cast<CInstWirelessOut*>(top->GetContents().GetComponent(view->GetIndex()));
    CInst* loadedColour = top->GetContents().GetComponent(colour->GetIndex());
    ASSERT_NE(PanelViewInput(*loadedColour), nullptr) << "the stored path builds the panel it leads into";
    // Compares against the input in the loaded panel, so the restored link must point into the new
    // instance and not back to the source schematic.
    EXPECT_EQ(loadedView->GetServedInputs(), std::vector<CInstWirelessIn*>{PanelViewInput(*loadedColour)});
    EXPECT_TRUE(rig.messages.MessageBoxes().empty());
}

}  // namespace
