// The demo: builds a small plug-in schematic with the engine's own classes (two audio pins passed
// through, a preset manager with three programs and two float parameters), writes it into a copy
// of the plug-in library as an exported plug-in carries it, loads that copy in our VST 2 test
// host, prints what the host sees, renders two seconds of a tone through it into demo.wav, and
// saves and restores the state chunk.
//
//     qm-demo <quillmere.so> <output folder>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "components/midiaudio/CWaveFileWriter.h"
#include "core/FileUtils.h"
#include "core/ProcessGlobals.h"
#include "tools/PluginSchematicBuilder.h"
#include "tools/VstTestHost.h"

namespace build = qm::pluginbuild;
using qm::vsthost::VstTestHost;

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr VstInt32 kBlock = 512;
constexpr int kSeconds = 2;

int Fail(const std::string& what) {
    std::fprintf(stderr, "qm-demo: %s\n", what.c_str());
    return 1;
}

// The plug-in file, or "" after saying why not.
std::string WriteDemoPlugin(const std::string& library, const std::string& folder) {
    build::PluginSchematic schematic;
    build::BuildDemoSchematic(*schematic.module);
    const CVstExportSettings settings = build::MakeSettings("Quillmere Demo", "Tallowbrook", "abcd", 1000, false);
    const std::vector<BYTE> archive = build::WritePluginArchive(*schematic.module, settings, false);
    const std::string target = folder + "/Quillmere Demo.so";
    const int result = build::WritePluginFile(library.c_str(), folder.c_str(), target.c_str(), archive);
    if (result != 0) {
        Fail("writing " + target + " failed (" + std::to_string(result) + ")");
        return "";
    }
    return target;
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

bool Render(VstTestHost& host, AEffect* effect, const std::string& path) {
    CWaveFileWriter writer;
    if (!writer.Open(path.c_str(), CWaveFileWriter::kFloat32, static_cast<int>(kSampleRate), effect->numOutputs))
        return false;
    std::vector<float> interleaved;
    const VstInt32 total = static_cast<VstInt32>(kSampleRate) * kSeconds;
    double phase = 0.0;
    for (VstInt32 done = 0; done < total; done += kBlock) {
        const VstInt32 frames = std::min(kBlock, total - done);
        host.inputs.assign(static_cast<std::size_t>(effect->numInputs), std::vector<float>(frames));
        for (VstInt32 i = 0; i < frames; ++i) {
            const float sample = 0.25f * static_cast<float>(std::sin(phase));
            phase += 2.0 * M_PI * 440.0 / kSampleRate;
            for (auto& channel : host.inputs) channel[i] = sample;
        }
        host.outputs.assign(static_cast<std::size_t>(effect->numOutputs), std::vector<float>(frames));
        std::vector<float*> in, out;
        for (auto& channel : host.inputs) in.push_back(channel.data());
        for (auto& channel : host.outputs) out.push_back(channel.data());
        effect->processReplacing(effect, in.data(), out.data(), frames);
        host.timeInfo.samplePos += frames;
        interleaved.resize(static_cast<std::size_t>(frames) * host.outputs.size());
        for (VstInt32 i = 0; i < frames; ++i)
            for (std::size_t c = 0; c < host.outputs.size(); ++c) interleaved[i * host.outputs.size() + c] = host.outputs[c][i];
        if (!writer.Write(interleaved.data(), static_cast<unsigned>(interleaved.size()))) return false;
    }
    return writer.Close();
}

// Saves the chunk, changes the state, restores it and says whether everything came back.
bool RoundTripChunk(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr size = VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return false;
    const std::vector<BYTE> chunk(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    const float before = effect->getParameter(effect, 0);
    const VstIntPtr program = VstTestHost::Dispatch(effect, effGetProgram);
    effect->setParameter(effect, 0, 0.875f);
    if (VstTestHost::Dispatch(effect, effSetChunk, 0, size, const_cast<BYTE*>(chunk.data())) != 1) return false;
    const float after = effect->getParameter(effect, 0);
    std::printf("state chunk: %d bytes, parameter 0 %.3f -> 0.875 -> %.3f after restoring\n", static_cast<int>(size),
                static_cast<double>(before), static_cast<double>(after));
    return after == before && VstTestHost::Dispatch(effect, effGetProgram) == program;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: qm-demo <quillmere.so> <output folder>");
    const std::string library = argv[1];
    const std::string folder = argv[2];
    try {
        CreateFolderPath(folder.c_str());
        const std::string plugin = WriteDemoPlugin(library, folder);
        if (plugin.empty()) return 1;
        std::printf("wrote %s\n", plugin.c_str());

        VstTestHost host;
        host.timeInfo.sampleRate = kSampleRate;
        if (!host.Open(plugin)) return Fail(host.error);
        AEffect* effect = host.Create();
        if (!effect) return Fail("the plug-in made no instance");
        PrintPlugin(effect);
        VstTestHost::Dispatch(effect, effSetProgram, 0, 1);
        VstTestHost::Start(effect, kSampleRate, kBlock);
        const std::string wave = folder + "/demo.wav";
        if (!Render(host, effect, wave)) return Fail("rendering into " + wave + " failed");
        std::printf("rendered %d s at %.0f Hz into %s\n", kSeconds, static_cast<double>(kSampleRate), wave.c_str());
        VstTestHost::Stop(effect);
        if (!RoundTripChunk(effect)) return Fail("the state chunk did not restore the state");
        host.CloseAll();
        return 0;
    } catch (const std::exception& error) {
        return Fail(error.what());
    } catch (const CString& text) {
        return Fail(text.GetString());
    }
}
