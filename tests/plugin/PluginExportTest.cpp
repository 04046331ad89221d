/*
 * Exports the rig's module into real files and checks them from two sides: their bytes and
 * appended entries, and how they behave when a VST 2 host loads them. An export copies a template
 * library or program, appends the scrambled schematic and any extra entries with a directory at
 * the end, and renames the result into place. Tests adjust the fixture's settings first, export
 * into a temporary folder, then read the file back. The failure tests also check that an old
 * target survives, that the user gets the right message and that no work files remain. The last
 * tests cover the overwrite question asked ahead of an export.
 */
#include "plugin/PluginExport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CVst3ExportSettings.h"
#include "modules/AppendedFiles.h"
#include "modules/CInstExternalDll.h"
#include "modules/ModuleIcon.h"
#include "platform/StringUtils.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginStartup.h"
#include "support/ExportRig.h"
#include "support/FakeExportDialogs.h"
#include "support/IconFileBytes.h"
#include "support/MissingTool.h"
#include "support/PluginRig.h"
#include "support/VstTestHost.h"
#include "TestPaths.h"

using namespace qm::test;
namespace build = qm::pluginbuild;
namespace fs = std::filesystem;

namespace {

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    // Opening the stream this way empties an existing file first, and the temporary closes at the
    // end of the statement, so later reads see the complete bytes.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

bool StartsWith(const std::vector<BYTE>& bytes, const std::vector<BYTE>& prefix) {
    // The size check comes first because std::equal reads as many bytes as the prefix has and
    // would run past the end of a shorter file.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

class PluginExport : public ::testing::Test, protected ExportRig {
protected:
    CString Sys(const std::string& path) { return CString(path.c_str()); }
    // The final true picks the 64-bit target. The settings are read at the time of the call, so a
    // test changes them beforehand.
    bool Export(const std::string& target) { return ExportVst2Plugin(Module(), Sys(target), settings, true); }
    std::vector<CString> Boxes() {
        std::vector<CString> texts;
        for (const auto& box : messages.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(PluginExport, APluginIsTheTemplateUnchangedThenTheScrambledSchematicAndTheDirectory) {
    const std::string target = Target("Demo Plug (64).so");
    // Written once before and once after the export, so that one of the two carries the same day
    // as the exported file.
    const std::vector<BYTE> before = build::WritePluginArchive(Module(), settings, false);
    ASSERT_TRUE(Export(target));
    const std::vector<BYTE> after = build::WritePluginArchive(Module(), settings, false);
    EXPECT_TRUE(Boxes().empty());

    const std::vector<BYTE> library = ReadFileBytes(QM_PLUGIN_TEMPLATE);
    const std::vector<BYTE> file = ReadFileBytes(target);
    // The checks below use offsets into the file, so a damaged start has to end the test here.
    ASSERT_TRUE(StartsWith(file, library));
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, CString("mod.qms"));
    // Offsets count from the start of the file; being equal to the template's size, the entry
    // follows it without a gap.
    EXPECT_EQ(entries[0].offset, library.size());
    const std::vector<BYTE> payload = UnscrambledPayload(file, entries[0]);
    // The header carries the day: either side of midnight is the same schematic.
    EXPECT_TRUE(payload == before || payload == after);
    EXPECT_NE(std::vector<BYTE>(file.begin() + entries[0].offset, file.begin() + entries[0].offset + entries[0].size),
              payload)
        << "stored scrambled";
    ASSERT_GE(file.size(), 4u);
    // The marker has to be the very last thing in the file, with nothing after the directory.
    EXPECT_EQ(std::string(file.end() - 4, file.end()), "ZRVX");
    EXPECT_TRUE(LeftoverWorkFiles().empty());

    // Up to here the test looked at bytes; now the file is loaded as a host would load it, and the
    // values below must come out of the appended schematic.
    VstTestHost host;
    ASSERT_TRUE(host.Open(target)) << host.error;
    AEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x61626364);
    EXPECT_EQ(VstTestHost::Text(effect, effGetEffectName), "Demo Plug");
    EXPECT_EQ(VstTestHost::Text(effect, effGetVendorString), "Tallowbrook");
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numPrograms, 3);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(VstTestHost::Text(effect, effGetParamName, 0), "Gain");
    char program[64] = {};
    // Program numbers start at 0, so 2 asks for the last of the three.
    VstTestHost::Dispatch(effect, effGetProgramNameIndexed, 2, 0, program);
    EXPECT_STREQ(program, "Loud");
    host.CloseAll();
}

// The templates are stripped: what the user ships is code and data, no debug information or
// symbol table of the engine's internals.
TEST_F(PluginExport, ExportedPluginsAndProgramsCarryNoDebugInformation) {
    CExeExportSettings exe;
    exe.m_name = "Demo Program";
    const std::string plugin = Target("Demo Plug (64).so");
    const std::string program = Target("Demo Program (64)");
    ASSERT_TRUE(Export(plugin));
    ASSERT_TRUE(ExportExecutable(Module(), Sys(program), exe, true));
    for (const std::string& path : {plugin, program}) {
        const std::vector<std::string> sections = ElfSectionNames(path);
        // Finding .text shows that the section list was really read; an empty list would pass the
        // two absence checks below. The .dynsym table has to survive stripping, since the dynamic
        // loader looks up symbols in it.
        EXPECT_NE(std::find(sections.begin(), sections.end(), ".text"), sections.end()) << path;
        EXPECT_NE(std::find(sections.begin(), sections.end(), ".dynsym"), sections.end()) << path;
        EXPECT_EQ(std::find(sections.begin(), sections.end(), ".symtab"), sections.end()) << path;
        // rfind with position 0 tests for a prefix: ".debug_info" gives 0 and fails, while a name
        // without the prefix gives npos.
        for (const std::string& name : sections) EXPECT_NE(name.rfind(".debug", 0), 0u) << path << ": " << name;
    }
}

// ELF programs have no resource section: the chosen icon's group and images follow the schematic
// as entries "res/<type>/<id>", which the program's reader passes over.
TEST_F(PluginExport, AProgramCarriesItsIconAsAppendedEntriesAndADamagedIconNone) {
    // Two images of different length, 3 and 5 bytes, so a mix-up between them shows in the
    // comparison further down.
    const std::vector<std::uint8_t> icon = IconFile({{16, 16, 32, {1, 2, 3}}, {32, 32, 32, {4, 5, 6, 7, 8}}});
    std::vector<std::uint8_t> damaged = icon;
    // The index is 6 + 16 + 8 = 30: past the 6-byte file header and the first 16-byte directory
    // entry, then 8 bytes into the second entry, where its size begins. The low byte changes from
    // 5 to 255, far more than the file holds.
    damaged[6 + 16 + 8] = 0xFF;  // the second image's size runs past the end
    WriteIconFile(Target("myicon.ico"), icon);
    WriteIconFile(Target("damaged.ico"), damaged);
    CExeExportSettings exe;
    exe.m_name = "Iconic";
    exe.m_iconPath = Sys(Target("myicon.ico"));
    const std::string program = Target("Iconic (64)");
    ASSERT_TRUE(ExportExecutable(Module(), Sys(program), exe, true));

    const std::optional<GroupIcon> group = BuildGroupIcon(icon);
    ASSERT_TRUE(group);
    const std::vector<BYTE> file = ReadFileBytes(program);
    const std::vector<AppendedFileEntry> entries = ReadEntries(program);
    std::vector<CString> names;
    for (const AppendedFileEntry& entry : entries) names.push_back(entry.name);
    // Type 14 is the icon group and type 3 a single icon image, as in Windows resources. The order
    // matters too: the schematic first, then the group, then the images by id.
    EXPECT_EQ(names, (std::vector<CString>{"mod.qms", "res/14/128", "res/3/0", "res/3/1", "res/3/2"}));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(UnscrambledPayload(file, entries[1]), group->resource);
    // The file has two images but three entries are written: ids 0 and 1 both hold the first
    // image, and id 2 the second.
    const std::vector<std::vector<BYTE>> images = {{1, 2, 3}, {1, 2, 3}, {4, 5, 6, 7, 8}};
    // The images start at entry 2, after the schematic and the group.
    for (std::size_t k = 0; k < images.size(); ++k) EXPECT_EQ(UnscrambledPayload(file, entries[2 + k]), images[k]) << k;
    const AppendedContents contents = ReadAppendedFiles(Sys(program));
    EXPECT_EQ(contents.schematicStreams.size(), 1u) << "the schematic is still the one stream read";
    EXPECT_TRUE(contents.memoryModules.empty());

    for (const char* unusable : {"damaged.ico", "missing.ico"}) {
        exe.m_iconPath = Sys(Target(unusable));
        // An icon that is damaged or missing doesn't fail the export and brings up no message; the
        // program is written without icon entries. Writing to the same path also shows that the
        // five entries of the earlier file don't survive.
        ASSERT_TRUE(ExportExecutable(Module(), Sys(program), exe, true)) << unusable;
        ASSERT_EQ(ReadEntries(program).size(), 1u) << unusable;
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(LeftoverWorkFiles().empty());
}

TEST_F(PluginExport, TwoExportedPluginsRunSideBySideInOneProcess) {
    const std::string first = Target("first.so");
    const std::string second = Target("second.so");
    ASSERT_TRUE(Export(first));
    // Changed between the two exports, so the first file keeps the rig's name and id.
    settings.m_name = "Other Plug";
    settings.m_uniqueId = "wxyz";
    ASSERT_TRUE(Export(second));

    VstTestHost hostA;
    VstTestHost hostB;
    ASSERT_TRUE(hostA.Open(first)) << hostA.error;
    ASSERT_TRUE(hostB.Open(second)) << hostB.error;
    AEffect* a = hostA.Create();
    AEffect* b = hostB.Create();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->uniqueID, 0x61626364);
    // The id packs four characters into one number with the first in the highest byte: 'w' is
    // 0x77, 'x' 0x78, 'y' 0x79 and 'z' 0x7A.
    EXPECT_EQ(b->uniqueID, 0x7778797A);
    a->setParameter(a, 0, 0.9f);
    // Still the starting value of 0.25: the 0.9 set on the first plug-in must not reach the second
    // through shared state.
    EXPECT_FLOAT_EQ(b->getParameter(b, 0), 0.25f);
    VstTestHost::Start(a, 48000.0f, 64);
    VstTestHost::Start(b, 48000.0f, 64);
    // The two get different levels, so audio crossing from one to the other would show in the
    // outputs.
    hostA.ProcessReplacing(a, 64, 0.5f);
    hostB.ProcessReplacing(b, 64, 0.25f);
    EXPECT_FLOAT_EQ(hostA.outputs[0][10], 0.5f);
    EXPECT_FLOAT_EQ(hostB.outputs[0][10], 0.25f);
    EXPECT_EQ(VstTestHost::Text(a, effGetEffectName), "Demo Plug");
    EXPECT_EQ(VstTestHost::Text(b, effGetEffectName), "Other Plug");
    hostA.CloseAll();
    // Closing the first plug-in must not take down anything the second still uses. The new level
    // of 0.125 makes sure that output left over from the previous block can't pass.
    hostB.ProcessReplacing(b, 64, 0.125f);
    EXPECT_FLOAT_EQ(hostB.outputs[1][3], 0.125f);
    hostB.CloseAll();
}

TEST_F(PluginExport, WithFileCompressionTheEntryIsAZipOfTheSchematicAndLoadsTheSame) {
    // Compression is a preference and not part of the plug-in's settings, so it is set here and
    // not in settings.
    GetPreferences().m_fileCompression = true;
    const std::string target = Target("zipped.so");
    ASSERT_TRUE(Export(target));
    const std::vector<BYTE> file = ReadFileBytes(target);
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<BYTE> payload = UnscrambledPayload(file, entries[0]);
    ASSERT_GE(payload.size(), 2u);
    // Zip files begin with the letters PK. The check is made on the unscrambled payload, which
    // means the schematic is compressed first and scrambled afterwards.
    EXPECT_EQ(payload[0], 'P');
    EXPECT_EQ(payload[1], 'K');
    const char* python = "/usr/bin/python3";
    // Has an independent zip reader open the entry, where Python is installed.
    if (access(python, X_OK) == 0) {
        const std::string zip = Target("entry.zip");
        WriteBytes(zip, payload);
        const CString names = RunProcessCaptureOutput(
            python, {"-c", "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())", Sys(zip)}, CString(),
            false);
        // An exact match on Python's printed list: one member with this name and nothing beside
        // it.
        EXPECT_EQ(Text(names), "['schematic.vks']\n");
    } else {
        QM_FAIL_UNDER_CI_WITHOUT_TOOL("python3 for the zipfile check");
    }

    VstTestHost host;
    ASSERT_TRUE(host.Open(target)) << host.error;
    AEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    // From here on the values are those the uncompressed plug-in reports, so loading must have
    // unpacked the entry.
    EXPECT_EQ(effect->uniqueID, 0x61626364);
    EXPECT_EQ(VstTestHost::Text(effect, effGetEffectName), "Demo Plug");
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numPrograms, 3);
    host.CloseAll();
}

// No 32-bit code is made here, and no VST 3 template ships: each fails with its own message and
// leaves no file.
TEST_F(PluginExport, UnbuildableTargetsFailWithTheExportersMessageAndWriteNothing) {
    CVst3ExportSettings vst3;
    vst3.m_name = "Demo Plug";
    CExeExportSettings exe;
    exe.m_name = "Demo Program";
    // Wraps the different exporters behind one call that takes the target path, so that a single
    // loop can put the same demands on all of them.
    struct Case {
        const char* name;
        std::function<bool(const CString&)> run;
        CString message;
    };
    const Case cases[] = {
        {"vst2-32.so", [&](const CString& t) { return ExportVst2Plugin(Module(), t, settings, false); },
         ResourceString(19199)},
        {"vst3-64.vst3", [&](const CString& t) { return ExportVst3Plugin(Module(), t, vst3, true); },
         ResourceString(19201)},
        {"vst3-32.vst3", [&](const CString& t) { return ExportVst3Plugin(Module(), t, vst3, false); },
         ResourceString(19201)},
        {"program-32", [&](const CString& t) { return ExportExecutable(Module(), t, exe, false); },
         CString("Couldn't create Executable!")},
    };
    for (const Case& c : cases) {
        // Drops the previous case's box, so the count of one below belongs to this case.
        messages.Clear();
        const std::string target = Target(c.name);
        EXPECT_FALSE(c.run(Sys(target))) << c.name;
        EXPECT_FALSE(fs::exists(target)) << c.name;
        ASSERT_EQ(messages.MessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(messages.MessageBoxes()[0].text, c.message) << c.name;
        // The type also carries the button flags; the mask leaves the icon bits for the
        // comparison.
        EXPECT_EQ(messages.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONWARNING) << c.name;
    }
    EXPECT_TRUE(LeftoverWorkFiles().empty());
}

TEST_F(PluginExport, TheVst3WriterAppendsItsHeaderToTheTemplateWhenOneIsThere) {
    TempFolder application;
    // Any bytes will do, because the writer copies the template without loading it. The zero in
    // the middle shows that the copy goes by length and doesn't stop there as a string would.
    const std::vector<BYTE> standIn = {'S', 't', 'a', 'n', 'd', '-', 'i', 'n', 0, 1, 2, 3};
    WriteBytes(application.Path() + "/quillmere-vst3.so", standIn);
    // The template is looked up by file name in the application folder, which points at the
    // temporary one until this object goes out of scope.
    ScopedApplicationFolder folder(Sys(application.Path()));
    CVst3ExportSettings vst3;
    vst3.m_kind = 19;
    vst3.m_name = "Three";
    vst3.m_vendor = "Tallowbrook";
    const std::string target = Target("Three (64).vst3");
    ASSERT_TRUE(ExportVst3Plugin(Module(), Sys(target), vst3, true));
    const std::vector<BYTE> file = ReadFileBytes(target);
    EXPECT_TRUE(StartsWith(file, standIn));
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    // The template has 12 bytes, so the header has to begin at offset 12.
    EXPECT_EQ(entries[0].offset, standIn.size());
    const std::vector<BYTE> payload = UnscrambledPayload(file, entries[0]);
    // The plug-in info record first: sub-category, then the name as an archive string.
    const std::vector<BYTE> head = {19, 5, 'T', 'h', 'r', 'e', 'e', 11};
    EXPECT_TRUE(StartsWith(payload, head));
}

// One message for every library that cannot go inside; the one that can is appended as it is.
TEST_F(PluginExport, ExternalDllsThatCannotBeEmbeddedAreNamedInOneMessageAndTheExportGoesOn) {
    auto addDll = [&](const CString& path, int y) {
        CInst* dll = build::AddComponent(Module(), CInstExternalDll::kTypeId, 80, y);
        // Fills the component as loading a saved schematic would. The fields have to be written in
        // the order in which the component reads them: path, function name, a 32-bit number and
        // one byte.
        build::LoadRecord(*dll, [&](CArchive& ar) { ar << path << CString("Echo") << std::int32_t{0} << BYTE{0}; });
    };
    // One library of each sort: a file that doesn't exist, a shared object that can't go inside,
    // and a PE image that can.
    addDll("/no/such/folder/missing.dll", 2);
    addDll(QM_TEST_EXTERNAL_DLL, 8);
    addDll(QM_TEST_PE_EXTERNAL_DLL, 14);

    const std::string plain = Target("plain.so");
    // With the option off, even the missing library goes unmentioned and the schematic stays the
    // only entry.
    ASSERT_TRUE(Export(plain));
    EXPECT_TRUE(Boxes().empty()) << "the embed option is off";
    EXPECT_EQ(ReadEntries(plain).size(), 1u);

    settings.m_embedAllDlls = true;
    const std::string target = Target("embedded.so");
    ASSERT_TRUE(Export(target));
    // The libraries are named without their folders, in the order they were added, separated by a
    // comma and a space. The PE image isn't listed.
    const CString expected = ResourceString(19204) + "missing.dll, " +
                             GetFileNamePart(QM_TEST_EXTERNAL_DLL) + ResourceString(19221);
    ASSERT_EQ(Boxes(), std::vector<CString>{expected});
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, CString("mod.qms"));
    // The entry is named by the path just as the component has it, folder included, unlike the
    // names in the message.
    EXPECT_EQ(entries[1].name, CString(QM_TEST_PE_EXTERNAL_DLL));
    const std::vector<BYTE> file = ReadFileBytes(target);
    const std::vector<BYTE> image = ReadFileBytes(QM_TEST_PE_EXTERNAL_DLL);
    // Equal sizes have to be certain before the comparison, which reads image.size() bytes from
    // the entry's offset. Unlike the schematic, the library is stored unscrambled.
    ASSERT_EQ(entries[1].size, image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + entries[1].offset)) << "copied raw";
}

// A shared object named in the message works when it is put beside the exported plug-in.
TEST_F(PluginExport, APluginFindsASharedObjectBesideItself) {
    const std::string library = Text(GetFileNamePart(QM_TEST_EXTERNAL_DLL));
    // The component takes its path and function from its first two inputs.
    CInst* dll = build::AddComponent(Module(), CInstExternalDll::kTypeId, 80, 2);
    // The folder doesn't exist, so the component can find the library only by its file name beside
    // the plug-in.
    const CString elsewhere = Sys("/no/such/folder/" + library);
    // The last argument is the input: 0 takes the path and 1, on the next line, the function name.
    Module().LinkPins(build::AddTextSource(Module(), elsewhere, 70, 2), dll, 0, 0);
    Module().LinkPins(build::AddTextSource(Module(), "qm_echo", 70, 8), dll, 0, 1);
    dll->L2R_TriggerId(dll->NextTriggerId(), 0);
    settings.m_embedAllDlls = true;
    const std::string target = Target("beside.so");
    ASSERT_TRUE(Export(target));
    // The shared object can't be embedded, so the export reports it but still succeeds.
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    // Copied next to the target after the export, as a user would do on reading the message.
    fs::copy_file(QM_TEST_EXTERNAL_DLL, Target(library));

    // Made in this process from the exported file, so its engine can be looked at.
    const CString savedPath = GetOwnModulePath();
    PluginRig rig;
    // Makes the exported file count as this process's own module, so the instance created below
    // takes its schematic from there and looks for libraries in that folder.
    SetOwnModulePath(Sys(target));
    // Has to come before the instance is created, so that a schematic from an earlier plug-in in
    // this process isn't used again.
    ForgetPluginSchematic();
    AEffect* effect = rig.host.CreateWith(&CreatePluginInstance);
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would inherit the wrong path.
    SetOwnModulePath(savedPath);
    ASSERT_NE(effect, nullptr);
    std::vector<CInst*> found;
    PluginRig::Plugin(effect)->GetSynth()->GetRootModule()->GetContents().FindComponentsByType(
        found, CInstExternalDll::kTypeId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(static_cast<CInstExternalDll*>(found[0])->IsDllAvailable());
}

// Cancel during the write: nothing is replaced, nothing is said, the counter is never finished.
TEST_F(PluginExport, CancelInTheProgressDialogLeavesTheTargetAndAnswersFalse) {
    // With this module added the progress range is 2, as checked below, so cancelling at position
    // 1 stops the write before its end.
    build::AddComponent(Module(), build::kUserModule, 40, 30, "inner");
    FakeExportDialogs dialogs;
    dialogs.cancelAtPosition = 1;
    const std::string target = Target("cancelled.so");
    WriteBytes(target, {'o', 'l', 'd'});
    EXPECT_FALSE(Export(target));
    // The old bytes are intact because the new file is built under another name and would be
    // renamed over the target as the last step.
    EXPECT_EQ(ReadFileBytes(target), (std::vector<BYTE>{'o', 'l', 'd'}));
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(dialogs.progressTitles, std::vector<CString>{ResourceString(19198)});
    ASSERT_EQ(dialogs.ranges, std::vector<int>{2});
    EXPECT_EQ(std::count(dialogs.positions.begin(), dialogs.positions.end(), 2), 0) << "Finish not reached";
    EXPECT_EQ(dialogs.openDialogs, 0) << "the dialog is closed";
    EXPECT_TRUE(LeftoverWorkFiles().empty());
    // Temporary files next to the target carry its name plus a dot and a suffix, so this prefix
    // finds them without matching the target itself.
    EXPECT_EQ(FilesStartingWith(out.Path(), "cancelled.so.").size(), 0u);

    // Without a cancel the bar runs to the end and the dialog closes.
    dialogs.cancelAtPosition = -1;
    // Emptied so that the last position checked below belongs to the second run; the titles and
    // ranges of the first run stay in their lists.
    dialogs.positions.clear();
    EXPECT_TRUE(Export(target));
    EXPECT_EQ(dialogs.positions.back(), 2);
    EXPECT_EQ(dialogs.openDialogs, 0);
}

// A missing template or a folder that cannot be made: the failure message, the old target as it
// was, and no temporary file anywhere.
TEST_F(PluginExport, BadTemplatesAndFoldersFailWithTheMessageAndKeepTheOldTarget) {
    const std::string target = Target("kept.so");
    WriteBytes(target, {'o', 'l', 'd'});
    TempFolder emptyApplication;
    {
        // An application folder without any template. The scope ends before the next export, which
        // has to fail for its own reason and not for this one.
        ScopedApplicationFolder folder(Sys(emptyApplication.Path()));
        EXPECT_FALSE(Export(target));
    }
    // A regular file stands where the path needs a folder, so creating the folder fails whatever
    // rights the test runs with.
    WriteBytes(Target("a-file"), {1});
    const std::string unwritable = Target("a-file/inside/plug.so");
    EXPECT_FALSE(Export(unwritable));
    // A template that is a folder cannot be copied.
    {
        // Something with the template's name now exists, so the failure comes from copying it and
        // not from looking for it.
        fs::create_directory(emptyApplication.Path() + "/quillmere.so");
        ScopedApplicationFolder folder(Sys(emptyApplication.Path()));
        EXPECT_FALSE(Export(target));
    }
    // One message for each of the three failures, and the same text whatever the cause.
    EXPECT_EQ(Boxes(), std::vector<CString>(3, ResourceString(19199)));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<BYTE>{'o', 'l', 'd'}));
    EXPECT_EQ(FilesStartingWith(out.Path(), "kept.so.").size(), 0u);
    EXPECT_TRUE(LeftoverWorkFiles().empty());
}

// The target is renamed into place: a host holding the old file open (or mapped) keeps it.
TEST_F(PluginExport, TheTargetIsReplacedByANewFileNotWrittenOver) {
    const std::string target = Target("loaded.so");
    WriteBytes(target, {'o', 'l', 'd'});
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    // Opened before the export and read after it, in the place of a host that has the old plug-in
    // loaded.
    std::ifstream held(target, std::ios::binary);
    ASSERT_TRUE(Export(target));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // A different inode means a new file took over the name. The open stream keeps the old inode
    // in use, so its number can't be given to the new file and spoil the comparison.
    EXPECT_NE(before.st_ino, after.st_ino);
    std::string old((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
    // Writing into the existing file would have put the new plug-in's bytes under the open stream.
    EXPECT_EQ(old, "old");
}

// Same fixture under its own suite name, for the question asked before an export; no export runs
// in these tests.
class TargetConfirmation : public PluginExport {};

TEST_F(TargetConfirmation, AMissingFileNeedsNoQuestionAnExistingOneAsksAsTheSettingSays) {
    FakeExportDialogs dialogs;
    const std::string path = Target("there.so");
    EXPECT_TRUE(ConfirmPluginTarget(Sys(path)));
    EXPECT_TRUE(ConfirmExecutableTarget(Sys(path)));
    EXPECT_TRUE(dialogs.askedOverwrite.empty());

    WriteBytes(path, {1});
    // The pair is the answer to the question and whether to stop asking. Here it is a plain no.
    dialogs.overwriteAnswer = {false, false};
    EXPECT_FALSE(ConfirmPluginTarget(Sys(path)));
    dialogs.overwriteAnswer = {true, false};
    EXPECT_TRUE(ConfirmExecutableTarget(Sys(path)));
    EXPECT_EQ(dialogs.askedOverwrite, std::vector<CString>(2, Sys(path)));
    // Neither answer so far asked to stop the warnings, so the preference is still on.
    EXPECT_TRUE(GetPreferences().m_warnOverwrites);
    dialogs.overwriteAnswer = {true, true};
    EXPECT_TRUE(ConfirmPluginTarget(Sys(path)));
    // The setting is shared, so switching it off in one question also covers the exports that
    // follow.
    EXPECT_FALSE(GetPreferences().m_warnOverwrites) << "not asked again";
    EXPECT_TRUE(ConfirmPluginTarget(Sys(path)));
    // Four calls were made since the file exists but three questions asked: the last call says yes
    // without asking.
    EXPECT_EQ(dialogs.askedOverwrite.size(), 3u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TargetConfirmation, WithoutDialogsAnExistingFileIsNotReplacedUnlessTheWarningIsOff) {
    const std::string path = Target("there.so");
    WriteBytes(path, {1});
    // With nobody to ask, the answer is no: keeping the user's file comes before finishing the
    // export.
    EXPECT_FALSE(ConfirmPluginTarget(Sys(path)));
    // Switching the warning off counts as consent given in advance, so no dialog is needed for a
    // yes.
    GetPreferences().m_warnOverwrites = false;
    EXPECT_TRUE(ConfirmPluginTarget(Sys(path)));
}

}  // namespace
