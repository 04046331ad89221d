#pragma once
// The demo plug-in: a polyphonic synth built with the engine's own classes. Host MIDI goes through
// MIDI to voices into a poly section; the voice, a module of its own, is DSP code (a naive saw, a
// biquad low-pass whose cutoff comes from a float preset, an attack-release curve driven by the
// gate) beside an envelope stage primitive that holds each released voice until the curve has
// died away; the voices are summed to mono, scaled by a second float preset and sent to both host
// outputs. A preset manager offers the two presets as host parameters and three programs.
// Header-only, for qm-demo, the demo's tests and its benchmarks.
#include <string>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/SynthSampleClock.h"
#include "stream/CInstStreamCode.h"
#include "tools/DemoPanel.h"
#include "tools/PluginSchematicBuilder.h"

namespace qm::demo {

namespace build = qm::pluginbuild;

inline const char* const kPluginName = "Quillmere Demo";
inline const char* const kVendor = "Tallowbrook";
inline const char* const kUniqueId = "QmDm";
constexpr std::int32_t kVersion = 1000;

// The programs, in host order, and the two parameters' values in each.
inline const std::vector<CString> kPrograms = {"Bright", "Dark", "Soft"};
inline const std::vector<float> kCutoffs = {0.8f, 0.2f, 0.5f};
inline const std::vector<float> kGains = {0.8f, 0.8f, 0.35f};

// freq is the voice's note frequency over half the sample rate; cutoff the preset's value from 0 to
// 1, squared onto 0.003 to 0.453 of half the sample rate. The filter's coefficients (Q 0.7071)
// follow it every 32 samples. The curve rises with a 5 ms time constant while the gate is on and
// falls with one of 50 ms after it; done (1 or 0) ends the stage once a released voice is below
// -80 dB. It is a float, as the sample delay that carries it is, so no boolean-to-float glue runs.
inline const char* const kVoiceCode =
    "streamin freq; streamboolin gate; streamin stage; streamin cutoff;\r\n"
    "streamout out, done;\r\n"
    "float phase, saw, env, x1, x2, y1, y2, y;\r\n"
    "float b0, b1, b2, a1, a2, w, cs, sn, alpha, r;\r\n"
    "hop(32) {\r\n"
    "  w = 0.003 + cutoff * cutoff * 0.45;\r\n"
    "  cs = cos1(w * 0.5); sn = sin1(w * 0.5);\r\n"
    "  alpha = sn * 0.7071;\r\n"
    "  r = 1 / (1 + alpha);\r\n"
    "  b1 = (1 - cs) * r; b0 = b1 * 0.5; b2 = b0;\r\n"
    "  a1 = -2 * cs * r; a2 = (1 - alpha) * r;\r\n"
    "}\r\n"
    "phase = phase + freq * 0.5;\r\n"
    "phase = phase - ((phase >= 1) & 1);\r\n"
    "saw = phase * 2 - 1;\r\n"
    "y = b0 * saw + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;\r\n"
    "x2 = x1; x1 = saw; y2 = y1; y1 = y;\r\n"
    "env = gate ? env + (1 - env) * 0.004 : env * 0.9996;\r\n"
    "done = (stage > 3.5) & (env < 0.0001) & 1;\r\n"
    "out = y * env * 0.25;\r\n";

// The mono side: the voices' sum times the gain, on both channels.
inline const char* const kGainCode =
    "streamin in; streamin gain; streamout left, right;\r\n"
    "left = in * gain; right = left;\r\n";

constexpr int kDspCodeType = 154;
constexpr int kMidiToVoicesType = 365;
constexpr int kVoicesToPolyType = 610;
constexpr int kPolyToMonoType = 8;
constexpr int kEnvelopeType = 481;
constexpr int kSampleDelayType = 30;

inline CInstStreamCode* AddCode(CInstCustom& module, const char* text, int x, int y, const char* label,
                                std::size_t outputs) {
    auto* code = static_cast<CInstStreamCode*>(build::AddComponent(module, kDspCodeType, x, y, label));
    CMultiLineStateData source;
    source.text = text;
    code->SetStateData(&source);
    if (code->GetOutputCount() != outputs) throw std::runtime_error(std::string("the demo's ") + label + " did not compile");
    return code;
}

inline int InputIndex(CInstCustom& module, CInst* port) { return module.FindInputForPort(port)->GetIndex(); }
inline int OutputIndex(CInstCustom& module, CInst* port) { return module.FindOutputForPort(port)->GetIndex(); }

// The voice module: inputs Freq, Gate, Cutoff; output Out.
struct VoiceModule {
    CInstCustom* module = nullptr;
    int freq = 0, gate = 0, cutoff = 0, out = 0;
};

inline VoiceModule BuildVoiceModule(CInstCustom& parent, int x, int y, const char* voiceCode) {
    VoiceModule voice;
    voice.module = static_cast<CInstCustom*>(build::AddComponent(parent, build::kUserModule, x, y, "Voice"));
    CInstCustom& inside = *voice.module;
    CInst* freq = build::AddPort(inside, build::kGenericInputPort, 2, 2, "Freq");
    CInst* gate = build::AddPort(inside, build::kGenericInputPort, 2, 8, "Gate");
    CInst* cutoff = build::AddPort(inside, build::kGenericInputPort, 2, 14, "Cutoff");
    CInst* out = build::AddPort(inside, build::kGenericOutputPort, 70, 2, "Out");
    CInstStreamCode* code = AddCode(inside, voiceCode, 30, 2, "voice", 3);
    CInst* envelope = build::AddComponent(inside, kEnvelopeType, 20, 24, "stage");
    CInst* delay = build::AddComponent(inside, kSampleDelayType, 50, 24, "done");
    inside.LinkPins(freq, code, 0, 0);
    inside.LinkPins(gate, code, 0, 1);
    inside.LinkPins(envelope, code, 0, 2);
    inside.LinkPins(cutoff, code, 0, 3);
    inside.LinkPins(code, out, 1, 0);
    // The curve's end goes back to the stage one sample later; a released voice waits for it.
    inside.LinkPins(code, delay, 2, 0);
    inside.LinkPins(delay, envelope, 0, 0);
    inside.LinkPins(build::AddNumberSource(inside, 1.0f, 10, 30), envelope, 0, 1);
    voice.freq = InputIndex(inside, freq);
    voice.gate = InputIndex(inside, gate);
    voice.cutoff = InputIndex(inside, cutoff);
    voice.out = OutputIndex(inside, out);
    return voice;
}

// The whole synth into the exported module; another voice text with the same inputs and outputs
// may take the demo voice's place.
inline void BuildDemoSynth(CInstCustom& module, const char* voiceCode = kVoiceCode, const char* noteText = nullptr,
                           const char* noteCode = panel::kNoteCode) {
    CInst* midiIn = build::AddPort(module, build::kMidiInputPort, 2, 4, "Midi In");
    CInst* left = build::AddPort(module, build::kMonoOutputPort, 120, 4, "Left");
    CInst* right = build::AddPort(module, build::kMonoOutputPort, 120, 10, "Right");
    CInst* allocator = build::AddComponent(module, kMidiToVoicesType, 12, 4, "MIDI to voices");
    CInst* voices = build::AddComponent(module, kVoicesToPolyType, 24, 4, "voices");
    const VoiceModule voice = BuildVoiceModule(module, 40, 4, voiceCode);
    CInst* sum = build::AddComponent(module, kPolyToMonoType, 60, 4, "sum");
    CInstStreamCode* gain = AddCode(module, kGainCode, 80, 4, "gain", 3);
    module.LinkPins(midiIn, allocator, 0, 0);
    module.LinkPins(allocator, voices, 0, 0);
    module.LinkPins(voices, voice.module, 0, voice.freq);
    module.LinkPins(voices, voice.module, 3, voice.gate);
    module.LinkPins(voice.module, sum, voice.out, 0);
    module.LinkPins(sum, gain, 0, 0);
    module.LinkPins(gain, left, 1, 0);
    module.LinkPins(gain, right, 2, 0);
    CInstPresetManager* manager = build::AddPresetManager(module, kPrograms, 40, 30);
    // Program changes keep the audio running, the voices sounding and the code as it is (update
    // flags 1, 2 and 4), so a held note takes the new program's sound.
    module.LinkPins(build::AddNumberSource(module, 7.0f, 30, 36), manager, 0, 6);
    CInstPresetFloat* cutoff = build::AddFloatPreset(module, *manager, "Cutoff", kCutoffs, 1.0f, 30, 40);
    CInstPresetFloat* level = build::AddFloatPreset(module, *manager, "Gain", kGains, 2.0f, 60, 40);
    module.LinkPins(cutoff, voice.module, 0, voice.cutoff);
    module.LinkPins(level, gain, 0, 1);
    BuildDemoPanel(module, *midiIn, *manager, *cutoff, *level, noteText, noteCode);
    // The panel is drawn at the zoom of the module that holds the exported one.
    if (CInstCustom* parent = module.GetParent()) parent->SetZoom(panel::kZoom);
}

// The archive an exported demo plug-in carries. noteText, when given, stands in for the Ruby
// component: the same demo without Ruby.
inline std::vector<BYTE> DemoPluginArchive(const char* voiceCode = kVoiceCode, const char* noteCode = panel::kNoteCode,
                                           const char* noteText = nullptr) {
    build::PluginSchematic schematic;
    schematic.synth.Clock().SetSampleRate(48000.0f, true);
    BuildDemoSynth(*schematic.module, voiceCode, noteText, noteCode);
    return build::WritePluginArchive(*schematic.module,
                                     build::MakeSettings(kPluginName, kVendor, kUniqueId, kVersion, true), false);
}

// Writes the plug-in file for the archive from the plug-in library; "" on success, else why not.
// qm-demo exports with ExportVst2Plugin; the tests and benchmarks write archives of their own
// (altered or broken ones too), which the exporter cannot make.
inline std::string WritePlugin(const std::string& library, const std::string& workFolder, const std::string& target,
                               const std::vector<BYTE>& archive) {
    const int result = build::WritePluginFile(library.c_str(), workFolder.c_str(), target.c_str(), archive);
    return result == 0 ? std::string() : "writing " + target + " failed (" + std::to_string(result) + ")";
}

}  // namespace qm::demo
