// The demo: builds a small plug-in schematic with the engine's own classes (a DSP code voice on two
// audio outputs, a preset manager with three programs and two float parameters), writes it into a
// copy of the plug-in library as an exported plug-in carries it, loads that copy in our VST 2 test
// host, prints what the host sees, renders four seconds through the plug-in into a WAV file, and
// saves and restores the state chunk.
//
//     qm-demo <quillmere.so> <work folder> <file.wav>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "components/midiaudio/CWaveFileWriter.h"
#include "core/FileUtils.h"
#include "core/ProcessGlobals.h"
#include "stream/CInstStreamCode.h"
#include "tools/DemoVoice.h"
#include "tools/PluginSchematicBuilder.h"
#include "tools/VstTestHost.h"

namespace build = qm::pluginbuild;
using qm::vsthost::VstTestHost;

namespace {

constexpr float kSampleRate = static_cast<float>(qm::demo::kVoiceSampleRate);
constexpr VstInt32 kBlock = 512;
constexpr int kSeconds = 4;
constexpr int kDspCodeType = 154;

int Fail(const std::string& what) {
    std::fprintf(stderr, "qm-demo: %s\n", what.c_str());
    return 1;
}

// The voice on two audio outputs, and the demo's programs and parameters.
void BuildVoiceSchematic(CInstCustom& module) {
    auto* voice = static_cast<CInstStreamCode*>(build::AddComponent(module, kDspCodeType, 20, 4, "voice"));
    CMultiLineStateData source;
    source.text = qm::demo::kVoiceCode;
    voice->SetStateData(&source);
    if (voice->GetOutputCount() != 3) throw std::runtime_error("the demo voice did not compile");
    CInst* left = build::AddPort(module, build::kMonoOutputPort, 60, 4, "Left");
    CInst* right = build::AddPort(module, build::kMonoOutputPort, 60, 10, "Right");
    module.LinkPins(voice, left, 1, 0);
    module.LinkPins(voice, right, 2, 0);
    CInstPresetManager* manager = build::AddPresetManager(module, {"Soft", "Medium", "Loud"});
    build::AddFloatPreset(module, *manager, "Gain", {0.25f, 0.5f, 1.0f}, 1.0f, 30, 20);
    build::AddFloatPreset(module, *manager, "Tone", {0.1f, 0.5f, 0.9f}, 2.0f, 30, 26);
}

// The plug-in file, or "" after saying why not.
std::string WriteDemoPlugin(const std::string& library, const std::string& folder) {
    build::PluginSchematic schematic;
    schematic.synth.SetSampleRate(kSampleRate, true);
    BuildVoiceSchematic(*schematic.module);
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

// Four seconds through processReplacing into a 16-bit stereo file; false when it could not be
// written or stayed silent.
bool Render(VstTestHost& host, AEffect* effect, const std::string& path) {
    std::vector<float> interleaved;
    const VstInt32 total = static_cast<VstInt32>(kSampleRate) * kSeconds;
    double energy = 0.0;
    double peak = 0.0;
    for (VstInt32 done = 0; done < total; done += kBlock) {
        host.ProcessReplacing(effect, kBlock);
        for (VstInt32 i = 0; i < kBlock; ++i)
            for (const auto& channel : host.outputs) {
                interleaved.push_back(channel[i]);
                energy += double(channel[i]) * channel[i];
                peak = std::max(peak, double(std::fabs(channel[i])));
            }
    }
    CWaveFileWriter writer;
    if (!writer.Open(path.c_str(), CWaveFileWriter::kSigned16, static_cast<int>(kSampleRate), effect->numOutputs) ||
        !writer.Write(interleaved.data(), static_cast<unsigned>(interleaved.size())) || !writer.Close())
        return false;
    const double rms = interleaved.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(interleaved.size()));
    std::printf("rendered %d s through the plug-in into %s (peak %.2f, RMS %.3f)\n", kSeconds, path.c_str(), peak, rms);
    return peak > 0.01;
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
    if (argc != 4) return Fail("usage: qm-demo <quillmere.so> <work folder> <file.wav>");
    const std::string library = argv[1];
    const std::string folder = argv[2];
    const std::string wave = argv[3];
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
        if (!Render(host, effect, wave)) return Fail("rendering into " + wave + " failed or stayed silent");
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
