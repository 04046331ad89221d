// Ruby code in an exported plug-in, as a host meets it: the demo's note component given code of
// the test's making, exported into a copy of the real plug-in library and played from MIDI in the
// VST 2 test host. In child processes: libruby starts once per process.
#include <gtest/gtest.h>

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

class ExportedPluginRuby : public ::testing::Test {
protected:
    // The demo with the note component's code replaced; its event gets every MIDI message.
    std::string Write(const std::string& name, const std::string& noteCode) {
        const std::string path = folder.Path() + "/" + name + ".so";
        EXPECT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder.Path(), path,
                                    demo::DemoPluginArchive(demo::kVoiceCode, noteCode.c_str())),
                  "");
        return path;
    }

    qm::test::TempFolder folder;
};

// Notes on the audio thread reach the code's event; the child's exit code says how far it came.
int PlayNotesAndClose(const std::string& path) {
    VstTestHost host;
    host.timeInfo.sampleRate = demo::kSampleRate;
    if (!host.Open(path)) return 10;
    AEffect* effect = host.Create();
    if (!effect) return 11;
    VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
    const demo::StereoRender render =
        demo::Play(host, effect, {{0, 0x90, 60, 100}, {demo::Frames(0.1), 0x90, 64, 100}}, demo::Frames(0.3),
                   [](VstInt32) {});
    // The synth plays on: the notes sound.
    if (demo::Peak(render) <= 0.0) return 12;
    host.CloseAll();
    return 0;
}

TEST_F(ExportedPluginRuby, ExitAndAbortInTheCodeEndOnlyItsRunNotTheHost) {
    const char* calls[] = {"exit", "exit!", "exit!(4)", "abort", "abort 'gone'"};
    int k = 0;
    for (const char* call : calls) {
        const std::string path =
            Write("Exits" + std::to_string(k++), std::string("def event(c, v)\n ") + call + "\nend\n");
        EXPECT_EQ(qm::test::RunInChildProcess([&] { return PlayNotesAndClose(path); }), 0) << call;
    }
}

}  // namespace
