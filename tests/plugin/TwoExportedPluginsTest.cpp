// Two exported plug-in files with Ruby code of their own in one host process, as a host loads
// them: each library opened with its own symbols, their instances made, played from MIDI on the
// host's thread as its audio thread, closed in either order. Each case runs in a fresh child
// process, since the process's first copy of the engine serves every later one.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"
#include "TestPaths.h"

namespace {

namespace demo = qm::demo;
using qm::vsthost::VstTestHost;

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Threads of this process with the interpreter thread's name.
int InterpreterThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::string name = ReadText(std::string("/proc/self/task/") + entry->d_name + "/comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (name == "RubyInterpreter") ++count;
    }
    closedir(tasks);
    return count;
}

// The plug-in library as another build of it would be: the same code under another build id.
std::string WriteOtherBuild(const std::string& target) {
    std::string bytes = ReadText(QM_PLUGIN_TEMPLATE);
    // The note's header (name size 4, id size 20, type 3) and its name.
    const char header[] = {4, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 'G', 'N', 'U', 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(header), std::end(header));
    if (at == bytes.end()) return "no build id in " + std::string(QM_PLUGIN_TEMPLATE);
    at[sizeof header] = static_cast<char>(at[sizeof header] ^ 0x5a);
    std::ofstream(target, std::ios::binary) << bytes;
    return "";
}

class TwoExportedPlugins : public ::testing::Test {
protected:
    // The demo whose note code appends "<letter><note>" to the letter's log at every note on.
    std::string Write(const std::string& letter, const std::string& library = QM_PLUGIN_TEMPLATE) {
        const std::string path = folder.Path() + "/Plugin" + letter + ".so";
        const std::string code = "def event(c, v)\n"
                                 "  return unless v.is_a?(Midi) && v.status == 144 && v.data2 > 0\n"
                                 "  File.open('" + Log(letter) + "', 'a') { |f| f.puts \"" + letter +
                                 "#{v.data1}\" }\n"
                                 "end\n";
        EXPECT_EQ(demo::WritePlugin(library, folder.Path(), path, demo::DemoPluginArchive(demo::kVoiceCode, code.c_str())),
                  "");
        return path;
    }
    std::string Log(const std::string& letter) const { return folder.Path() + "/" + letter + ".log"; }

    qm::test::TempFolder folder;
};

struct Loaded {
    VstTestHost host;
    AEffect* effect = nullptr;

    bool Open(const std::string& path) {
        host.timeInfo.sampleRate = demo::kSampleRate;
        if (!host.Open(path)) return false;
        effect = host.Create();
        if (effect) VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
        return effect != nullptr;
    }
    // True when the note sounds.
    bool Play(int note) {
        const demo::StereoRender render =
            demo::Play(host, effect, {{0, 0x90, note, 100}, {demo::Frames(0.05), 0x80, note, 0}}, demo::Frames(0.1),
                       [](VstInt32) {});
        return demo::Peak(render) > 0.0;
    }
    void Close() {
        host.CloseAll();
        effect = nullptr;
    }
};

TEST_F(TwoExportedPlugins, BothRunTheirRubyCodeOnOneInterpreterAndEitherMayCloseFirst) {
    const std::string paths[2] = {Write("A"), Write("B")};
    const std::string letters[2] = {"A", "B"};
    for (int first : {0, 1}) {
        std::remove(Log("A").c_str());
        std::remove(Log("B").c_str());
        const int result = qm::test::RunInChildProcess([&] {
            Loaded plugins[2];
            for (int i : {0, 1})
                if (!plugins[i].Open(paths[i])) return 10 + i;
            for (int i : {0, 1})
                if (!plugins[i].Play(60 + i)) return 20 + i;
            if (InterpreterThreads() != 1) return 30;
            // The other goes on with Ruby after one is closed and its library let go.
            const int other = 1 - first;
            plugins[first].Close();
            if (!plugins[other].Play(67)) return 40;
            // And the closed one's file, opened again, runs its code again.
            if (!plugins[first].Open(paths[first]) || !plugins[first].Play(72)) return 50;
            plugins[other].Close();
            if (!plugins[first].Play(74)) return 60;
            plugins[first].Close();
            return InterpreterThreads() == 1 ? 0 : 70;
        });
        EXPECT_EQ(result, 0) << letters[first] << " closed first";
        EXPECT_EQ(ReadText(Log("A")), first == 0 ? "A60\nA72\nA74\n" : "A60\nA67\n") << letters[first] << " closed first";
        EXPECT_EQ(ReadText(Log("B")), first == 1 ? "B61\nB72\nB74\n" : "B61\nB67\n") << letters[first] << " closed first";
    }
}

// A library of another build may not run this build's instances, nor start libruby a second
// time: it makes its own, whose Ruby is refused with a message, and plays on beside the first.
TEST_F(TwoExportedPlugins, AFileOfAnotherBuildKeepsItsOwnEngineAndIsRefusedRubyWithAMessage) {
    const std::string otherBuild = folder.Path() + "/other-build.so";
    ASSERT_EQ(WriteOtherBuild(otherBuild), "");
    const std::string paths[2] = {Write("A"), Write("B", otherBuild)};
    const std::string written = folder.Path() + "/stderr.txt";
    const int result = qm::test::RunInChildProcess([&] {
        const int file = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || ::dup2(file, 2) < 0) return 5;
        Loaded plugins[2];
        for (int i : {0, 1})
            if (!plugins[i].Open(paths[i])) return 10 + i;
        for (int i : {0, 1})
            if (!plugins[i].Play(60 + i)) return 20 + i;
        plugins[1].Close();
        if (!plugins[0].Play(62)) return 40;
        plugins[0].Close();
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(Log("A")), "A60\nA62\n");
    EXPECT_EQ(ReadText(Log("B")), "");
    EXPECT_NE(ReadText(written).find("Ruby is off here: the one Ruby interpreter of this process runs already"),
              std::string::npos)
        << ReadText(written);
}

}  // namespace
