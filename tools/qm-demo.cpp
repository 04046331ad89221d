// The demo: builds the demo synth (tools/DemoSchematic.h) with the engine's own classes, exports
// it as a plug-in file, loads that file in our VST 2 test host, prints what the host sees, plays
// the demo phrase (tools/DemoPhrase.h) into a 16-bit stereo WAV file, and shows that the state
// chunk, loaded into a second instance, makes it render the same samples as the first. Given a PNG
// file, it also draws the plug-in's editor headless at the size it asks the host for.
//
//     qm-demo <template folder>/quillmere.so <work folder> <file.wav> [<picture.png>]
#include <cstdio>
#include <string>
#include <vector>

#include "components/midiaudio/CWaveFileWriter.h"
#include "platform/FileUtils.h"
#include "plugin/PluginExport.h"
#include "tools/DemoPanelPicture.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"
#include "ruby/RubyInterpreterHost.h"
#include "core/SynthSampleClock.h"

using qm::vsthost::VstTestHost;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "qm-demo: %s\n", what.c_str());
    return 1;
}

// The demo synth exported as the editing environment exports it; its template, quillmere.so, is
// the (stripped) library given, so the application folder is that library's folder.
bool ExportDemoPlugin(const std::string& library, const std::string& target) {
    qm::pluginbuild::PluginSchematic schematic;
    schematic.synth.Clock().SetSampleRate(static_cast<float>(qm::demo::kSampleRate), true);
    qm::demo::BuildDemoSynth(*schematic.module);
    SetApplicationFolder(GetFolderPart(library.c_str()));
    const CVstExportSettings settings = qm::pluginbuild::MakeSettings(qm::demo::kPluginName, qm::demo::kVendor,
                                                                      qm::demo::kUniqueId, qm::demo::kVersion, true);
    return ExportVst2Plugin(*schematic.module, target.c_str(), settings, true);
}

void PrintPlugin(AEffect* effect) {
    std::printf("plug-in: %s by %s, version %d, id %08X\n", VstTestHost::Text(effect, effGetEffectName).c_str(),
                VstTestHost::Text(effect, effGetVendorString).c_str(),
                static_cast<int>(VstTestHost::Dispatch(effect, effGetVendorVersion)),
                static_cast<unsigned>(effect->uniqueID));
    std::printf("pins: %d in, %d out\n", effect->numInputs, effect->numOutputs);
    for (VstInt32 p = 0; p < effect->numParams; ++p)
        std::printf("parameter %d: %s = %.3f\n", p, VstTestHost::Text(effect, effGetParamName, p).c_str(),
                    static_cast<double>(effect->getParameter(effect, p)));
    for (VstInt32 p = 0; p < effect->numPrograms; ++p) {
        char name[64] = {};
        VstTestHost::Dispatch(effect, effGetProgramNameIndexed, p, 0, name);
        std::printf("program %d: %s\n", p, name);
    }
}

bool WriteWave(const std::string& path, const qm::demo::StereoRender& render) {
    std::vector<float> interleaved;
    interleaved.reserve(render.left.size() * 2);
    for (std::size_t i = 0; i < render.left.size(); ++i) {
        interleaved.push_back(render.left[i]);
        interleaved.push_back(render.right[i]);
    }
    CWaveFileWriter writer;
    return writer.Open(path.c_str(), CWaveFileWriter::kSigned16, static_cast<int>(qm::demo::kSampleRate), 2) &&
           writer.Write(interleaved.data(), static_cast<unsigned>(interleaved.size())) && writer.Close();
}

std::vector<BYTE> SaveChunk(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr size = VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    return std::vector<BYTE>(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
}

// One held note into both instances.
qm::demo::StereoRender PlayNote(VstTestHost& host, AEffect* effect) {
    const std::vector<qm::demo::PhraseEvent> note = {{0, 0x90, 55, 110}, {qm::demo::Frames(0.4), 0x80, 55, 0}};
    return qm::demo::Play(host, effect, note, qm::demo::Frames(0.5), [](VstInt32) {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return Fail("usage: qm-demo <quillmere.so> <work folder> <file.wav> [<picture.png>]");
    const std::string library = argv[1];
    const std::string folder = argv[2];
    const std::string wave = argv[3];
    // libruby starts once per process: the demo's own engine only builds and exports the synth and
    // leaves the interpreter to the plug-in it loads, as a host process would.
    SetProcessRubyStartup({[](RubyInterpreterHost& host) { host.RefusePosts(); }, {}});
    try {
        CreateFolderPath(folder.c_str());
        const std::string plugin = folder + "/" + qm::demo::kPluginName + ".so";
        if (!ExportDemoPlugin(library, plugin)) return Fail("exporting " + plugin + " from " + library + " failed");
        std::printf("exported %s\n", plugin.c_str());

        VstTestHost host;
        host.timeInfo.sampleRate = qm::demo::kSampleRate;
        if (!host.Open(plugin)) return Fail(host.error);
        AEffect* first = host.Create();
        if (!first) return Fail("the plug-in made no instance");
        PrintPlugin(first);
        VstTestHost::Start(first, static_cast<float>(qm::demo::kSampleRate), qm::demo::kBlockFrames);
        const qm::demo::StereoRender phrase = qm::demo::PlayPhrase(host, first);
        if (!WriteWave(wave, phrase)) return Fail("writing " + wave + " failed");
        std::printf("played the phrase into %s: %.2f s, peak %.3f, RMS %.4f\n", wave.c_str(),
                    static_cast<double>(phrase.left.size()) / qm::demo::kSampleRate, qm::demo::Peak(phrase),
                    qm::demo::Rms(phrase));
        if (qm::demo::Peak(phrase) < 0.01) return Fail("the phrase stayed silent");

        std::vector<BYTE> chunk = SaveChunk(first);
        if (chunk.empty()) return Fail("the plug-in gave no state chunk");
        AEffect* second = host.Create();
        if (!second) return Fail("the plug-in made no second instance");
        if (VstTestHost::Dispatch(second, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()) != 1)
            return Fail("the second instance refused the state chunk");
        VstTestHost::Start(second, static_cast<float>(qm::demo::kSampleRate), qm::demo::kBlockFrames);
        const qm::demo::StereoRender one = PlayNote(host, first);
        const qm::demo::StereoRender two = PlayNote(host, second);
        char name[64] = {};
        VstTestHost::Dispatch(second, effGetProgramName, 0, 0, name);
        const bool same = one.left == two.left && one.right == two.right && qm::demo::Peak(one) > 0.01;
        std::printf("state chunk: %zu bytes into a second instance (program \"%s\"): %s\n", chunk.size(), name,
                    same ? "both render the same samples" : "the renders differ");
        host.CloseAll();
        if (!same) return 1;
        if (argc == 5) {
            const std::string picturePath = argv[4];
            const std::unique_ptr<Gdiplus::Bitmap> picture = qm::demo::DrawDemoPanel();
            if (const std::string error = qm::demo::SavePng(*picture, picturePath); !error.empty()) return Fail(error);
            std::printf("drew the editor (%u x %u) into %s\n", picture->GetWidth(), picture->GetHeight(),
                        picturePath.c_str());
        }
        return 0;
    } catch (const std::exception& error) {
        return Fail(error.what());
    } catch (const CString& text) {
        return Fail(text.GetString());
    }
}
