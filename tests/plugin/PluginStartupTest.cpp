#include "plugin/PluginStartup.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/FileUtils.h"
#include "ruby/RubyInterpreterHost.h"
#include "support/ChildProcess.h"
#include "support/PluginRig.h"
#include "support/TempFolder.h"
#include "tools/DemoSchematic.h"
#include "core/SynthSessionState.h"
#include "TestPaths.h"

using namespace qm::test;
namespace build = qm::pluginbuild;

namespace {

// A copy of the real plug-in library with the rig's schematic appended, opened by the test host:
// the library's own engine, not this test's, reads it.
class ExportedPlugin : public ::testing::Test {
protected:
    ExportedPlugin() {
        build::BuildDemoSchematic(rig.Module());
        rig.settings.m_name = "Demo Plug";
    }
    std::string Write(const std::vector<BYTE>& archive, const char* name = "plug.so",
                      const std::vector<std::pair<CString, std::vector<BYTE>>>& extra = {}) {
        const std::string target = folder.Path() + "/" + name;
        EXPECT_EQ(build::WritePluginFile(QM_PLUGIN_TEMPLATE, folder.Path().c_str(), target.c_str(), archive, extra), 0);
        return target;
    }

    PluginRig rig;
    TempFolder folder;
};

TEST_F(ExportedPlugin, TheRealLibraryReadsItsAppendedSchematicPlainOrZipped) {
    for (bool zipped : {false, true}) {
        VstTestHost host;
        ASSERT_TRUE(host.Open(Write(rig.Archive(zipped), zipped ? "zipped.so" : "plain.so"))) << host.error;
        AEffect* effect = host.Create();
        ASSERT_NE(effect, nullptr) << zipped;
        EXPECT_EQ(effect->magic, kEffectMagic);
        EXPECT_EQ(effect->uniqueID, 0x61626364);
        EXPECT_EQ(VstTestHost::Text(effect, effGetEffectName), "Demo Plug");
        EXPECT_EQ(VstTestHost::Text(effect, effGetVendorString), "Tallowbrook");
        EXPECT_EQ(effect->numPrograms, 3);
        EXPECT_EQ(effect->numParams, 2);
        EXPECT_EQ(effect->numInputs, 2);
        EXPECT_EQ(effect->numOutputs, 2);
        EXPECT_EQ(VstTestHost::Text(effect, effGetParamName, 1), "Tone");
        EXPECT_EQ(VstTestHost::Text(effect, effGetProgramName), "Soft");
        host.CloseAll();
    }
}

TEST_F(ExportedPlugin, TwoInstancesHaveTheirOwnEnginesAndOutliveEachOther) {
    VstTestHost host;
    ASSERT_TRUE(host.Open(Write(rig.Archive()))) << host.error;
    AEffect* first = host.Create();
    AEffect* second = host.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    first->setParameter(first, 0, 0.9f);
    EXPECT_FLOAT_EQ(first->getParameter(first, 0), 0.9f);
    EXPECT_FLOAT_EQ(second->getParameter(second, 0), 0.25f);
    VstTestHost::Start(first, 48000.0f, 64);
    VstTestHost::Start(second, 48000.0f, 64);
    host.ProcessReplacing(first, 64, 0.5f);
    host.ProcessReplacing(second, 64, 0.5f);
    host.Close(first);
    host.ProcessReplacing(second, 64, 0.5f);
    for (const auto& channel : host.outputs)
        for (float sample : channel) EXPECT_NE(sample, 12345.0f);
    EXPECT_EQ(VstTestHost::Text(second, effGetEffectName), "Demo Plug");
    host.CloseAll();
}

// A host that unloads the library with its last instance: the library stays loaded with what it
// made, and the next instance works. The instance lives on a thread of its own, as in a host that
// scans plug-ins on a worker: that thread's thread-local objects, gone with it, keep nothing
// loaded. In a child process, so that this one keeps nothing loaded either.
TEST_F(ExportedPlugin, TheLibraryStaysLoadedWhenTheHostUnloadsItAfterItsLastInstance) {
    const std::string path = Write(rig.Archive());
    const int result = RunInChildProcess([&] {
        VstTestHost host;
        if (!host.Open(path)) return 10;
        // 0 rendered, 1 no instance, 2 no sound.
        auto play = [&] {
            AEffect* effect = host.Create();
            if (!effect) return 1;
            VstTestHost::Start(effect, 48000.0f, 64);
            host.ProcessReplacing(effect, 64, 0.5f);
            const bool sounded = !host.outputs.empty() && host.outputs[0][10] == 0.5f;
            host.Close(effect);
            return sounded ? 0 : 2;
        };
        int first = -1;
        std::thread([&] { first = play(); }).join();
        if (first != 0) return 20 + first;
        host.CloseAll();
        void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!stillLoaded) return 12;
        dlclose(stillLoaded);
        if (!host.Open(path)) return 13;
        int second = -1;
        std::thread([&] { second = play(); }).join();
        host.CloseAll();
        return second == 0 ? 0 : 30 + second;
    });
    // 12: the host's dlclose unloaded the library.
    EXPECT_EQ(result, 0);
}

// The first instance starts the library's Ruby interpreter thread; a host's dlclose of the last
// instance leaves the library, and so the thread's code, mapped. In a child process: libruby
// starts once per process.
// The interpreter starts with the first component that uses Ruby, not with the first instance:
// the demo without its Ruby note component makes no interpreter thread; with it, one that
// outlives the library's unload and serves a later instance.
TEST_F(ExportedPlugin, TheRubyInterpreterThreadStartsWithRubyAndRunsOnAfterTheHostUnloadsTheLibrary) {
    const std::string withRuby = Write(qm::demo::DemoPluginArchive(), "ruby.so");
    const std::string withoutRuby =
        Write(qm::demo::DemoPluginArchive(qm::demo::kVoiceCode, qm::demo::panel::kNoteCode, "C-4"), "plain.so");
    auto interpreterThreads = [] {
        int count = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name == RubyInterpreterHost::kThreadName) ++count;
        }
        return count;
    };
    const int result = RunInChildProcess([&] {
        if (interpreterThreads() != 0) return 10;
        VstTestHost plain;
        if (!plain.Open(withoutRuby) || !plain.Create()) return 18;
        if (interpreterThreads() != 0) return 19;
        VstTestHost host;
        if (!host.Open(withRuby)) return 11;
        AEffect* effect = host.Create();
        if (!effect) return 12;
        if (interpreterThreads() != 1) return 13;
        host.CloseAll();
        void* stillLoaded = dlopen(withRuby.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!stillLoaded) return 14;
        dlclose(stillLoaded);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (interpreterThreads() != 1) return 15;
        // A later instance finds the thread it started and makes no second one.
        if (!host.Open(withRuby) || !host.Create()) return 16;
        host.CloseAll();
        plain.CloseAll();
        return interpreterThreads() == 1 ? 0 : 17;
    });
    // 19: a schematic without Ruby started the interpreter; 13: the one with Ruby did not;
    // 14: unloaded; 15: the thread ended or faulted.
    EXPECT_EQ(result, 0);
}

// A host that makes instances without a display (a render farm, a plug-in scan): the instance of
// a schematic with a front panel makes its editor, but no window reaches for the display before
// the host opens the editor. In a child process with a display that does not exist and standard
// error caught, where the window layer would say it cannot open it.
TEST_F(ExportedPlugin, MakingAnInstanceWithAnEditorReachesNoDisplay) {
    const std::string path = Write(qm::demo::DemoPluginArchive(qm::demo::kVoiceCode, qm::demo::panel::kNoteCode, "C-4"));
    const std::string errors = folder.Path() + "/stderr.txt";
    const int result = RunInChildProcess([&] {
        setenv("DISPLAY", ":4093", 1);
        if (!std::freopen(errors.c_str(), "w", stderr)) return 10;
        VstTestHost host;
        if (!host.Open(path)) return 11;
        AEffect* effect = host.Create();
        if (!effect) return 12;
        if ((effect->flags & effFlagsHasEditor) == 0) return 13;
        ERect* rect = nullptr;
        if (VstTestHost::Dispatch(effect, effEditGetRect, 0, 0, &rect) != 1 || !rect || rect->right <= 0) return 14;
        host.CloseAll();
        return 0;
    });
    EXPECT_EQ(result, 0);
    std::ifstream caught(errors);
    const std::string text((std::istreambuf_iterator<char>(caught)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("X display"), std::string::npos) << text;
}

// In this process, with the own module path pointing at a file of the test's making.
class StartupFromFile : public ::testing::Test {
protected:
    ~StartupFromFile() override { SetOwnModulePath(m_savedPath); }
    AEffect* CreateFrom(const std::string& path) {
        SetOwnModulePath(path.c_str());
        ForgetPluginSchematic();
        return rig.host.CreateWith(&CreatePluginInstance);
    }

    CString m_savedPath = GetOwnModulePath();
    PluginRig rig;
    TempFolder folder;
};

TEST_F(StartupFromFile, ALibraryWithoutASchematicIsCorrupted) {
    const std::string bare = folder.Path() + "/bare.so";
    const std::string dllsOnly = folder.Path() + "/dlls.so";
    ASSERT_EQ(build::WritePluginFile(QM_PLUGIN_TEMPLATE, folder.Path().c_str(), dllsOnly.c_str(), {},
                                     {{"helper.dll", std::vector<BYTE>(64, 0x90)}}),
              0);
    {
        CFile copy;
        ASSERT_TRUE(copy.Open(bare.c_str(), CFile::modeCreate | CFile::modeWrite));
        copy.Write("not a plug-in", 13);
    }
    for (const std::string& path : {bare, dllsOnly, folder.Path() + "/missing.so"}) {
        rig.messages.Clear();
        EXPECT_EQ(CreateFrom(path), nullptr) << path;
        ASSERT_EQ(rig.messages.MessageBoxes().size(), 1u) << path;
        EXPECT_EQ(rig.messages.MessageBoxes()[0].text, CString("File corrupted!"));
    }
}

TEST_F(StartupFromFile, EveryInstanceReadsTheFileAgainAndServicesStartOnce) {
    const std::string path = folder.Path() + "/plug.so";
    ASSERT_EQ(build::WritePluginFile(QM_PLUGIN_TEMPLATE, folder.Path().c_str(), path.c_str(), rig.Archive()), 0);
    AEffect* first = CreateFrom(path);
    const int starts = GetPluginServiceStarts();
    EXPECT_EQ(RunMode, 2);
    // Nothing stays unread: the second instance reads the file itself.
    EXPECT_EQ(GetPluginProcessState().schematicStream, nullptr);
    SetOwnModulePath(path.c_str());
    AEffect* second = rig.host.CreateWith(&CreatePluginInstance);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(PluginRig::Plugin(first)->GetSynth(), PluginRig::Plugin(second)->GetSynth());
    EXPECT_EQ(GetPluginServiceStarts(), starts);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(GetOwnModulePath(), CString(path.c_str()));
    EXPECT_EQ(PluginRig::Plugin(second)->GetSynth()->Session().GetSchematicPath(), CString(path.c_str()));
}

}  // namespace
