/*
 * Tests the runtime state of a synth: its trigger limits, its start values and above all how it
 * finds functions in external libraries. A lookup resolves the name according to the run mode,
 * loads and caches the library, then asks it for the function; the loaded flag and the returned
 * pointer report the two steps separately. Run mode, current folder, the plug-in's own path and
 * the link limits outlive a single runtime, so the tests that change them put them back.
 */
#include "core/CSynthRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/ExternalLibraries.h"
#include "core/SynthSessionState.h"
#include "platform/FileUtils.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "TestPaths.h"

namespace {

using qm::test::ScopedRunMode;
using qm::test::TempFolder;

// The mode is a selector, not a depth: only 1 gives the limit 1000 with margin 10, and each other
// number tried, even 1000, gives 20 with margin 1. The mode itself is kept as it was passed.
TEST(CSynthRuntime, TriggerLimitModeSetsTheLinkLimits) {
    struct Case {
        int mode;
        int limit;
        int margin;
    };
    CSynthRuntime runtime;
    for (const Case& c : {Case{1, 1000, 10}, Case{0, 20, 1}, Case{2, 20, 1}, Case{1000, 20, 1}}) {
        runtime.SetTriggerLimitMode(c.mode);
        EXPECT_EQ(runtime.GetTriggerLimitMode(), c.mode);
        EXPECT_EQ(CLink::GetDepthLimit(), c.limit) << c.mode;
        EXPECT_EQ(CLink::GetDepthMargin(), c.margin) << c.mode;
    }
    // The limits are static in CLink and outlive the runtime, so they are reset for the tests that
    // follow.
    CLink::ApplyTriggerLimitMode(0);
}

// The clock counts whole seconds, so the start time may equal either bound.
TEST(CSynthRuntime, StartsWithTheClockAndClearFlags) {
    const std::int64_t before = std::time(nullptr);
    CSynthRuntime runtime;
    EXPECT_GE(runtime.m_startTime, before);
    EXPECT_LE(runtime.m_startTime, std::time(nullptr));
    EXPECT_FALSE(runtime.m_reading);
    EXPECT_FALSE(runtime.m_playing);
    EXPECT_FALSE(runtime.m_allSoundOffLatch);
    EXPECT_TRUE(runtime.m_rectangleRedraws.empty());
}

// --- External libraries

using FixtureFunction = int (*)();

TEST(ExternalLibraries, FunctionOfALibraryOnDiskIsFoundAndTheLibraryCached) {
    CSynthRuntime runtime;
    // Starts as false, so a true afterwards must come from the call.
    bool loaded = false;
    auto* answer = reinterpret_cast<FixtureFunction>(
        runtime.GetExternalDllFunction(QM_TEST_EXTERNAL_DLL, "qm_fixture_answer", loaded));
    EXPECT_TRUE(loaded);
    ASSERT_NE(answer, nullptr);
    // Calling through the pointer proves that it leads to the right function, not merely to some
    // address.
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(runtime.IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
}

// A null result has two causes, and loaded tells them apart: here the library is in use and only
// the name is unknown.
TEST(ExternalLibraries, MissingFunctionIsNullWithTheLibraryLoadedAndKept) {
    CSynthRuntime runtime;
    bool loaded = false;
    EXPECT_EQ(runtime.GetExternalDllFunction(QM_TEST_EXTERNAL_DLL, "no_such_function", loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(runtime.IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
    EXPECT_TRUE(ExternalDllHasFunction(QM_TEST_EXTERNAL_DLL, "qm_fixture_answer"));
    EXPECT_FALSE(ExternalDllHasFunction(QM_TEST_EXTERNAL_DLL, "no_such_function"));
}

TEST(ExternalLibraries, WindowsDllAndMissingFilesFailCleanlyAndAreNotCached) {
    TempFolder folder;
    const std::string dll = folder.Path() + "/driver.dll";
    std::ofstream(dll, std::ios::binary) << "MZ\x90\0\3\0\0\0 this program cannot be run";
    CSynthRuntime runtime;
    for (const std::string& path : {dll, folder.Path() + "/missing.so", std::string("")}) {
        // Starts as true, so the call has to clear it on failure.
        bool loaded = true;
        EXPECT_EQ(runtime.GetExternalDllFunction(path.c_str(), "qm_fixture_answer", loaded), nullptr) << path;
        EXPECT_FALSE(loaded) << path;
        EXPECT_FALSE(runtime.IsExternalDllCached(path.c_str())) << path;
    }
    // Being on disk says nothing about being loadable: the file is found, yet a lookup in it
    // fails.
    EXPECT_TRUE(ExternalDllFileExists(dll.c_str()));
    EXPECT_FALSE(ExternalDllHasFunction(dll.c_str(), "qm_fixture_answer"));
}

// Puts the plug-in's own path into a folder for one test.
class ScopedOwnModulePath {
public:
    // m_saved is initialised before the body runs, so it holds the old path and not the new one.
    explicit ScopedOwnModulePath(const std::string& path) : m_saved(GetOwnModulePath()) {
        SetOwnModulePath(path.c_str());
    }
    ~ScopedOwnModulePath() { SetOwnModulePath(m_saved); }

private:
    CString m_saved;
};

// Changes the current folder for one test.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) : m_saved(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(ExternalLibraries, ABareNameIsResolvedBesideThePluginNeverInTheCurrentFolder) {
    // Declared before the scoped path and current folder, so those are put back before the two
    // folders are destroyed.
    TempFolder pluginFolder, currentFolder;
    std::filesystem::copy_file(QM_TEST_EXTERNAL_DLL, pluginFolder.Path() + "/beside.so");
    // The same working library as the other copy, so a failed lookup of it can only come from
    // where the name is searched for.
    std::filesystem::copy_file(QM_TEST_EXTERNAL_DLL, currentFolder.Path() + "/planted.so");
    ScopedOwnModulePath plugin(pluginFolder.Path() + "/effect.so");
    ScopedCurrentFolder current(currentFolder.Path());
    ScopedRunMode mode(2);

    CSynthRuntime runtime;
    bool loaded = false;
    EXPECT_NE(runtime.GetExternalDllFunction("beside.so", "qm_fixture_answer", loaded), nullptr);
    EXPECT_TRUE(loaded);
    // A stored folder that does not exist here: the file beside the plug-in is found.
    EXPECT_NE(runtime.GetExternalDllFunction("C:\\Program Files\\Vendor\\beside.so", "qm_fixture_answer", loaded),
              nullptr);
    EXPECT_TRUE(ExternalDllFileExists("beside.so"));

    // Neither the bare name nor the explicit "./" form may reach the current folder, and the
    // existence check follows the same rule.
    EXPECT_EQ(runtime.GetExternalDllFunction("planted.so", "qm_fixture_answer", loaded), nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(runtime.GetExternalDllFunction("./planted.so", "qm_fixture_answer", loaded), nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(ExternalDllFileExists("planted.so"));
}

TEST(ExternalLibraries, InTheEditorARelativeNameIsResolvedInTheSchematicFolder) {
    TempFolder schematicFolder;
    std::filesystem::copy_file(QM_TEST_EXTERNAL_DLL, schematicFolder.Path() + "/local.so");
    ScopedRunMode mode(0);
    CSynth synth;
    // Only the folder part matters here; the schematic file itself is never created.
    synth.Session().SetSchematicPath((schematicFolder.Path() + "/song.qms").c_str());
    bool loaded = false;
    // Uses the synth's own runtime, because the folder comes from that synth's session.
    EXPECT_NE(synth.GetRuntime().GetExternalDllFunction("local.so", "qm_fixture_answer", loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(ExternalDllFileExists("local.so", synth.Session().GetSchematicFolder()));
}

// In run mode 2 the call leaves the cache alone; in mode 0 it drops the entry, and a name that was
// never cached does no harm.
TEST(ExternalLibraries, UnloadForgetsTheLibraryOnlyInTheEditor) {
    CSynthRuntime runtime;
    bool loaded = false;
    runtime.GetExternalDllFunction(QM_TEST_EXTERNAL_DLL, "qm_fixture_answer", loaded);
    {
        ScopedRunMode mode(2);
        runtime.UnloadExternalDll(QM_TEST_EXTERNAL_DLL, nullptr);
        EXPECT_TRUE(runtime.IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
    }
    ScopedRunMode mode(0);
    runtime.UnloadExternalDll("not cached", nullptr);
    runtime.UnloadExternalDll(QM_TEST_EXTERNAL_DLL, nullptr);
    EXPECT_FALSE(runtime.IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
}

TEST(ExternalLibraries, ImagesFromMemoryAnswerThroughTheirOwnLookup) {
    // Declared before the runtime, which holds a pointer to it, so it is still alive when the
    // runtime goes.
    struct Image : IMappedModule {
        void* GetProcAddress(const char* name) override {
            asked.push_back(name);
            // Its own address serves as a recognisable result that is never called.
            return std::string(name) == "entry" ? this : nullptr;
        }
        std::vector<std::string> asked;
    } image;
    CSynthRuntime runtime;
    runtime.AddMappedModule("embedded.dll", &image);
    bool loaded = false;
    EXPECT_EQ(runtime.GetExternalDllFunction("embedded.dll", "entry", loaded), &image);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(runtime.GetExternalDllFunction("embedded.dll", "other", loaded), nullptr);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(image.asked, (std::vector<std::string>{"entry", "other"}));
    // Unloading leaves the image to the memory loader.
    runtime.UnloadExternalDll("embedded.dll", nullptr);
    EXPECT_FALSE(runtime.IsExternalDllCached("embedded.dll"));
}

}  // namespace
