// The demo synth as a user meets it: exported into a copy of the real plug-in library, loaded by
// the VST 2 test host, played from MIDI. The library's own engine runs it, not this test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/NoteFrequencyTable.h"
#include "support/Spectrum.h"
#include "support/TempFolder.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"
#include "TestPaths.h"

namespace {

namespace build = qm::pluginbuild;
namespace demo = qm::demo;
using qm::vsthost::VstTestHost;

// Copies the half-open range from..to and widens it to double for the spectrum helpers. Nothing is
// clamped: callers must keep 0 <= from <= to <= samples.size().
std::vector<double> Slice(const std::vector<float>& samples, VstInt32 from, VstInt32 to) {
    return std::vector<double>(samples.begin() + from, samples.begin() + to);
}

double SpectralCentroid(const std::vector<double>& signal) { return qm::test::SpectralCentroid(signal, demo::kSampleRate); }

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size, as the malformed-files test does.
std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A library opened by a host of its own, with instances started at the demo's rate and block.
struct LoadedPlugin {
    // The sample rate is set before the library opens, so it is in place before an instance can be
    // created. A failed open leaves opened false and the reason in host.error; tests check opened
    // or the result of Start() before going on.
    explicit LoadedPlugin(const std::string& path) {
        host.timeInfo.sampleRate = demo::kSampleRate;
        opened = host.Open(path);
    }
    // Returns null when the library makes no instance, so callers assert on the result before
    // using it.
    AEffect* Start() {
        AEffect* effect = host.Create();
        if (effect) VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), demo::kBlockFrames);
        return effect;
    }
    VstTestHost host;
    bool opened = false;
};

// Writing the plug-in and rendering the phrase are done once for the whole suite. The tests only
// read the file and the phrase, so they can run in any order, and each opens the library through a
// LoadedPlugin of its own.
class DemoPlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<qm::test::TempFolder>();
        path = folder->Path() + "/" + demo::kPluginName + ".so";
        ASSERT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), path, demo::DemoPluginArchive()), "");
        LoadedPlugin plugin(path);
        ASSERT_TRUE(plugin.opened) << plugin.host.error;
        AEffect* effect = plugin.Start();
        ASSERT_NE(effect, nullptr);
        // This render is the reference that later tests compare against bit for bit. It comes from
        // an instance with nothing else playing, so a difference later points to state shared
        // between instances or kept from an earlier run.
        phrase = std::make_unique<demo::StereoRender>(demo::PlayPhrase(plugin.host, effect));
        plugin.host.CloseAll();
    }
    static void TearDownTestSuite() {
        phrase.reset();
        folder.reset();
    }

    // A plug-in file next to the demo's, from the schematic the function builds.
    static std::string WriteOther(const char* name, const std::function<void(CInstCustom&)>& schematic) {
        build::PluginSchematic editing;
        schematic(*editing.module);
        // The archive is made from the editing module while that is still alive; only the bytes
        // are used afterwards.
        const std::vector<BYTE> archive = build::WritePluginArchive(
            *editing.module, build::MakeSettings(name, demo::kVendor, "QmFt", 1, true), false);
        const std::string target = folder->Path() + "/" + name + ".so";
        // EXPECT, not ASSERT: a fatal assertion needs a function returning void. After a failed
        // write the path is still returned, and the caller's own check on opened stops the test.
        EXPECT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), target, archive), "");
        return target;
    }

    // Static because googletest makes a new fixture object for each test, while these must last
    // from SetUpTestSuite to TearDownTestSuite.
    static std::unique_ptr<qm::test::TempFolder> folder;
    static std::string path;
    // The phrase as one instance alone plays it.
    static std::unique_ptr<demo::StereoRender> phrase;
};

std::unique_ptr<qm::test::TempFolder> DemoPlugin::folder;
std::string DemoPlugin::path;
std::unique_ptr<demo::StereoRender> DemoPlugin::phrase;

TEST_F(DemoPlugin, TheHostSeesTheSynthsNamesParametersAndPrograms) {
    LoadedPlugin plugin(path);
    ASSERT_TRUE(plugin.opened) << plugin.host.error;
    // Created but not started: names, counts and programs must be readable before processing is
    // set up.
    AEffect* effect = plugin.host.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(VstTestHost::Text(effect, effGetEffectName), demo::kPluginName);
    EXPECT_EQ(VstTestHost::Text(effect, effGetVendorString), demo::kVendor);
    // A VST 2 unique ID is four characters packed into an integer, high byte first: 0x51 0x6D 0x44
    // 0x6D reads "QmDm".
    EXPECT_EQ(effect->uniqueID, 0x516D446D);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    ASSERT_EQ(effect->numParams, 2);
    EXPECT_EQ(VstTestHost::Text(effect, effGetParamName, 0), "Cutoff");
    EXPECT_EQ(VstTestHost::Text(effect, effGetParamName, 1), "Gain");
    ASSERT_EQ(effect->numPrograms, 3);
    for (VstInt32 p = 0; p < 3; ++p) {
        char name[64] = {};
        VstTestHost::Dispatch(effect, effGetProgramNameIndexed, p, 0, name);
        EXPECT_EQ(CString(name), demo::kPrograms[static_cast<std::size_t>(p)]);
    }
}

TEST_F(DemoPlugin, TheFirstNoteSoundsAtItsMidiFrequency) {
    const double expected = GetNoteFrequencyTable()[demo::kFirstNote];
    // Starts 0.1 s in to leave out the attack and ends where the second note begins, so the
    // strongest peak can only belong to the first note.
    const std::vector<double> alone = Slice(phrase->left, demo::Frames(0.1), demo::kSecondNoteFrame);
    // The width of one bin of a 16384-point transform. The assertion below makes sure the slice
    // holds that many samples, as bin numbers would otherwise convert to wrong frequencies.
    const double binWidth = demo::kSampleRate / 16384.0;
    ASSERT_GE(alone.size(), 16384u);
    const double measured = qm::test::PeakFrequency(qm::test::MagnitudeSpectrum(alone), binWidth);
    // Half a percent is 2.2 Hz at 440 Hz. A semitone is about 6 percent, so a neighbouring note
    // cannot pass.
    EXPECT_NEAR(measured, expected, expected * 0.005);
    EXPECT_EQ(phrase->left, phrase->right);
}

TEST_F(DemoPlugin, AfterAllNotesOffAndTheReleaseTheOutputIsExactlyZero) {
    // The held melody note sounds up to all notes off, then dies away within 0.5 s (-80 dB at a
    // 50 ms time constant), and its voice ends.
    EXPECT_GT(demo::Peak({std::vector<float>(phrase->left.begin() + demo::kAllNotesOffFrame - 4800,
                                             phrase->left.begin() + demo::kAllNotesOffFrame),
                          {}}),
              0.01);
    // -80 dB is a factor of 1/10000, reached after ln(10000), about 9.2 time constants: 0.46 s at
    // 50 ms. Starting at 0.6 s leaves a margin for the voice to end.
    const VstInt32 silentFrom = demo::kAllNotesOffFrame + demo::Frames(0.6);
    for (VstInt32 i = silentFrom; i < demo::kPhraseFrames; ++i) {
        // Compared with exactly zero, since a voice that still ran would leave tiny values behind.
        // ASSERT stops at the first such frame instead of reporting thousands.
        ASSERT_EQ(phrase->left[static_cast<std::size_t>(i)], 0.0f) << i;
        ASSERT_EQ(phrase->right[static_cast<std::size_t>(i)], 0.0f) << i;
    }
}

TEST_F(DemoPlugin, SwitchingFromBrightToDarkLowersTheSpectralCentroidOfAHeldNote) {
    LoadedPlugin plugin(path);
    AEffect* effect = plugin.Start();
    ASSERT_NE(effect, nullptr);
    VstTestHost::Dispatch(effect, effSetProgram, 0, 0);
    const VstInt32 switchAt = demo::Frames(0.5);
    // The note gets no note-off, so both measurements come from one sounding voice and the program
    // is the only thing that changes.
    const demo::StereoRender held = demo::Play(plugin.host, effect, {{0, 0x90, 57, 100}}, demo::Frames(1.0),
                                               [&](VstInt32 frame) {
                                                   // The callback receives the frame at which a block
                                                   // starts, so the switch happens only if switchAt is
                                                   // exactly such a frame.
                                                   if (frame == switchAt) VstTestHost::Dispatch(effect, effSetProgram, 0, 1);
                                               });
    const double bright = SpectralCentroid(Slice(held.left, demo::Frames(0.1), switchAt));
    // The first 50 ms after the switch are left out, so the change itself does not colour the dark
    // measurement.
    const double dark = SpectralCentroid(Slice(held.left, switchAt + demo::Frames(0.05), demo::Frames(1.0)));
    EXPECT_LT(dark, bright * 0.7) << "bright " << bright << " Hz, dark " << dark << " Hz";
}

TEST_F(DemoPlugin, TwoRendersOfThePhraseAreBitIdentical) {
    LoadedPlugin plugin(path);
    AEffect* effect = plugin.Start();
    ASSERT_NE(effect, nullptr);
    const demo::StereoRender again = demo::PlayPhrase(plugin.host, effect);
    // Exact equality without a tolerance: a random start phase or leftover state in the plug-in
    // would fail here.
    EXPECT_TRUE(again.left == phrase->left && again.right == phrase->right);
}

// Two instances in one process, their blocks interleaved: each renders what it would alone.
TEST_F(DemoPlugin, TwoInstancesRenderIndependently) {
    LoadedPlugin plugin(path);
    AEffect* first = plugin.Start();
    AEffect* second = plugin.Start();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second instance gets a different program, cutoff and notes, so that anything shared
    // would alter one of the renders. The program comes first because selecting one sets the
    // parameters and would overwrite the 0.33.
    VstTestHost::Dispatch(second, effSetProgram, 0, 2);
    second->setParameter(second, 0, 0.33f);
    std::vector<demo::PhraseEvent> other = demo::PhraseEvents();
    // Moves the notes up five semitones, 60 to 65 for example. Control changes (0xB0) are left
    // alone because their data1 is a controller number: all notes off, 123, would become 128,
    // outside MIDI's range.
    for (demo::PhraseEvent& event : other)
        if (event.status != 0xB0) event.data1 += 5;
    VstTestHost::Dispatch(first, effSetProgram, 0, demo::kFirstProgram);
    std::vector<float> secondLeft;
    const demo::StereoRender firstRender =
        demo::Play(plugin.host, first, demo::PhraseEvents(), demo::kPhraseFrames, [&](VstInt32 frame) {
            // The same program changes as in the reference phrase; without them the first render
            // could not equal it.
            if (frame == demo::kSwitchFrame) VstTestHost::Dispatch(first, effSetProgram, 0, demo::kSwitchProgram);
            // The other instance plays its block between two of the first's.
            std::vector<VstMidiEvent> midi;
            // Picks the events of the current block and makes their times relative to its start.
            // With 512-frame blocks, an event at 1100 falls in the block starting at 1024 and gets
            // offset 76. An event on the block's end belongs to the next one.
            for (const demo::PhraseEvent& event : other)
                if (event.frame >= frame && event.frame < frame + demo::kBlockFrames)
                    midi.push_back(VstTestHost::MidiEvent(event.frame - frame, event.status, event.data1, event.data2));
            if (!midi.empty()) VstTestHost::SendMidi(second, midi);
            plugin.host.ProcessReplacing(second, demo::kBlockFrames);
            // The outputs belong to the host, which both instances share, so they are copied at
            // once, before the first instance's next block replaces them.
            secondLeft.insert(secondLeft.end(), plugin.host.outputs[0].begin(), plugin.host.outputs[0].end());
        });
    EXPECT_TRUE(firstRender.left == phrase->left && firstRender.right == phrase->right);
    // Guards the comparison itself: had the second instance played the same as the first, or
    // nothing at all, the test would prove little.
    EXPECT_NE(secondLeft, phrase->left);
    EXPECT_GT(demo::Peak({secondLeft, {}}), 0.01);
    // The other phrase alone, in an instance set up the same way.
    plugin.host.CloseAll();
    LoadedPlugin alone(path);
    AEffect* single = alone.Start();
    ASSERT_NE(single, nullptr);
    VstTestHost::Dispatch(single, effSetProgram, 0, 2);
    single->setParameter(single, 0, 0.33f);
    // Only the left channel was collected above, so only that is compared.
    EXPECT_EQ(demo::Play(alone.host, single, other, demo::kPhraseFrames, [](VstInt32) {}).left, secondLeft);
}

TEST_F(DemoPlugin, TheStateChunkCarriesProgramAndParametersIntoAnotherInstance) {
    LoadedPlugin plugin(path);
    AEffect* first = plugin.Start();
    AEffect* second = plugin.Start();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    VstTestHost::Dispatch(first, effSetProgram, 0, 2);
    // Set after the program, so the chunk has to carry a value that differs from the one the
    // program brings.
    first->setParameter(first, 0, 0.62f);
    void* data = nullptr;
    const VstIntPtr size = VstTestHost::Dispatch(first, effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // The pointer refers to memory the plug-in owns, so the bytes are copied before anything else
    // is asked of it. The copy also serves the comparison at the end.
    std::vector<BYTE> chunk(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    ASSERT_EQ(VstTestHost::Dispatch(second, effSetChunk, 0, size, chunk.data()), 1);
    EXPECT_EQ(VstTestHost::Dispatch(second, effGetProgram), 2);
    for (VstInt32 p = 0; p < 2; ++p) EXPECT_EQ(second->getParameter(second, p), first->getParameter(first, p)) << p;
    const std::vector<demo::PhraseEvent> note = {{0, 0x90, 64, 100}, {demo::Frames(0.2), 0x80, 64, 0}};
    const demo::StereoRender one = demo::Play(plugin.host, first, note, demo::Frames(0.3), [](VstInt32) {});
    const demo::StereoRender two = demo::Play(plugin.host, second, note, demo::Frames(0.3), [](VstInt32) {});
    EXPECT_GT(demo::Peak(one), 0.01);
    // Equal parameters alone would not show that the sound was restored, so both instances play
    // the same note and must match bit for bit.
    EXPECT_TRUE(one.left == two.left && one.right == two.right);
    // Saved again, the second instance gives the same chunk.
    data = nullptr;
    const VstIntPtr again = VstTestHost::Dispatch(second, effGetChunk, 0, 0, &data);
    ASSERT_EQ(again, size);
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + again), chunk);
}

// The lowest start of an executable mapping of this process that holds the address, or 0.
bool InExecutableMapping(std::uintptr_t address) {
    // The mapping that contains the address decides: true if it may be executed, false if not, and
    // false when no mapping contains it.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char permissions[5] = {};
        // A line such as "7f10a000-7f10b000 r-xp" gives both bounds and the permissions, whose
        // third character is the execute flag. The end is exclusive, and %4s with its terminator
        // exactly fills the five characters.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) != 3) continue;
        if (address >= from && address < to) return permissions[2] == 'x';
    }
    return false;
}

TEST_F(DemoPlugin, APluginWhoseCodeReadsAddressZeroStaysSilentBesideTheDemo) {
    const std::string faulty = WriteOther("Faulty", [](CInstCustom& module) {
        auto* code = static_cast<CInstStreamCode*>(build::AddComponent(module, 22, 20, 4, "reads zero"));
        CMultiLineStateData source;
        // Writing eax also clears the upper half of rax, so the movaps load reads address 0 and
        // faults each time it is executed.
        source.text = "streamout out;mov eax,0;movaps xmm0,[rax];movaps out,xmm0;";
        code->SetStateData(&source);
        module.LinkPins(code, build::AddPort(module, build::kMonoOutputPort, 60, 4, "Left"), 1, 0);
        module.LinkPins(code, build::AddPort(module, build::kMonoOutputPort, 60, 10, "Right"), 1, 0);
    });
    LoadedPlugin bad(faulty);
    LoadedPlugin good(path);
    ASSERT_TRUE(bad.opened) << bad.host.error;
    AEffect* faulting = bad.Start();
    AEffect* effect = good.Start();
    ASSERT_NE(faulting, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(faulting->numOutputs, 2);
    // Capturing starts before the first block is processed, because the fault is raised while the
    // code runs.
    testing::internal::CaptureStderr();
    double faultPeak = 0.0;
    VstTestHost::Dispatch(effect, effSetProgram, 0, demo::kFirstProgram);
    const demo::StereoRender render =
        demo::Play(good.host, effect, demo::PhraseEvents(), demo::kPhraseFrames, [&](VstInt32 frame) {
            if (frame == demo::kSwitchFrame) VstTestHost::Dispatch(effect, effSetProgram, 0, demo::kSwitchProgram);
            // The faulty instance is processed in many blocks, not just one, so the single record
            // checked below shows that later blocks report nothing more.
            if (frame < demo::Frames(0.2)) {
                bad.host.ProcessReplacing(faulting, demo::kBlockFrames);
                for (const auto& channel : bad.host.outputs)
                    for (float sample : channel) faultPeak = std::max(faultPeak, static_cast<double>(std::fabs(sample)));
            }
        });
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(faultPeak, 0.0);
    EXPECT_TRUE(render.left == phrase->left && render.right == phrase->right);
    // One record, kept: the first fault's instruction, inside the generated code.
    const std::string prefix = "Assembler Exception at 0x";
    const std::size_t at = written.find(prefix);
    ASSERT_NE(at, std::string::npos) << written;
    EXPECT_EQ(written.find(prefix, at + 1), std::string::npos);
    // Reads at most 16 hex digits, a full 64-bit address; stoull stops earlier at the first
    // character that is not a digit. This is where the faulting instruction lies, not the address
    // it read, which would be 0.
    const std::uintptr_t address = std::stoull(written.substr(at + prefix.size(), 16), nullptr, 16);
    EXPECT_NE(address, 0u);
    EXPECT_TRUE(InExecutableMapping(address)) << std::hex << address;
    // The host goes on using the faulting instance.
    EXPECT_EQ(VstTestHost::Text(faulting, effGetEffectName), "Faulty");
}

// Files that are not whole plug-ins: the entry point answers null with the system's message.
TEST_F(DemoPlugin, MalformedPluginFilesMakeNoInstanceAndSaySo) {
    const std::vector<BYTE> whole = ReadFile(path);
    ASSERT_GT(whole.size(), 1000u);
    // A fixed seed: mt19937's sequence is set by the standard, so the noise is the same on every
    // run.
    std::mt19937 random(51);
    std::vector<BYTE> noise(4096);
    for (BYTE& byte : noise) byte = static_cast<BYTE>(random());
    struct Case {
        const char* name;
        // A function, so that each file is written only when the loop reaches its case.
        std::function<std::string()> write;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", [&] {
             const std::string target = folder->Path() + "/truncated.so";
             // Cuts off the end of the file, trailer included. The size check at the top keeps
             // end() - 700 inside the vector.
             WriteFile(target, std::vector<BYTE>(whole.begin(), whole.end() - 700));
             return target;
         }, "File corrupted!"},
        {"wrong trailer", [&] {
             std::vector<BYTE> bytes = whole;
             // Changes only the last byte and leaves the length and everything before it as they
             // were.
             bytes[bytes.size() - 1] = 'Y';
             const std::string target = folder->Path() + "/trailer.so";
             WriteFile(target, bytes);
             return target;
         }, "File corrupted!"},
        {"random schematic", [&] {
             const std::string target = folder->Path() + "/random.so";
             // The noise goes through the normal writer, so the file's framing is whole and only
             // the schematic inside is unreadable. That is why a different message is expected
             // here.
             EXPECT_EQ(demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder->Path(), target, noise), "");
             return target;
         }, "Plug-in start: "},
    };
    for (const Case& c : cases) {
        LoadedPlugin plugin(c.write());
        // Opening must still succeed for the damaged files, since the plug-in data is looked at
        // only when an instance is made; the refusal is expected from Create().
        ASSERT_TRUE(plugin.opened) << c.name << ": " << plugin.host.error;
        testing::internal::CaptureStderr();
        EXPECT_EQ(plugin.host.Create(), nullptr) << c.name;
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_NE(written.find(c.message), std::string::npos) << c.name << ": " << written;
        // The host goes on: the demo beside it still plays.
        LoadedPlugin good(path);
        EXPECT_NE(good.Start(), nullptr) << c.name;
    }
}

}  // namespace

