// Prints what this build of the engine is: its version and what it has registered. With
// --self-check it also runs a schematic through the engine: built in one engine, saved, read into
// a second engine and saved again; the two records must be the same bytes. With --demo <file.wav>
// it renders a small synth voice written in the DSP code language through the engine's host
// blocks and writes four seconds of it as a WAV file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Version.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "tools/DemoVoice.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/SymbolTable.h"
#include "codeedit/CMultiLineStateData.h"
#include "components/midiaudio/CWaveFileWriter.h"
#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthSampleClock.h"
#include "platform/StringUtils.h"
#include "modules/BuiltInModules.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/ResourceTable.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "stream/CInstStreamCode.h"

namespace {

// Type ids that BuildSchematic passes to Add. The component made for kModuleType is cast to
// CInstCustom there without a check, so that id has to stay the one of the module type.
constexpr int kModuleType = 1;
constexpr int kInputPortType = 138;
constexpr int kOutputPortType = 139;
constexpr int kTicker40Type = 181;
constexpr int kKeyDownType = 210;

void PrintRegistrations() {
    CString product;
    // Without string resource 1 the product name falls back to this literal, so the version line
    // prints in either case.
    if (!product.LoadString(1)) product = "Quillmere";
    // Resource text is held in Windows-1252 and is converted for a UTF-8 terminal.
    std::printf("%s %s\n", qm::Cp1252ToUtf8(product.View()).c_str(), QUILLMERE_VERSION_TEXT);
    std::printf("schematic format: writes version %d, reads versions %d to %d\n", SchematicFormatVersion(),
                MinSchematicFormatVersion(), SchematicFormatVersion());

    int withFactory = 0;
    int withSymbol = 0;
    const ComponentFactoryTable& factories = GetFactoryTable();
    // Id 0 is not counted, so the loop starts at 1 and the total printed below is
    // kComponentTypeCount - 1. A type may have a factory without a symbol or the reverse, hence
    // two separate counts.
    for (int typeId = 1; typeId < kComponentTypeCount; ++typeId) {
        if (factories[typeId]) ++withFactory;
        if (GetSymbol(typeId)) ++withSymbol;
    }
    std::printf("component types: %d of %d ids can be created, %d have a symbol\n", withFactory,
                kComponentTypeCount - 1, withSymbol);

    // The list is gathered before anything is printed because its count comes first in the output
    // line. A module in the table without "MODULE" resource data is left out of both, so the line
    // reads as compiled in out of known.
    std::string compiled;
    int compiledCount = 0;
    for (const BuiltInModule& module : BuiltInModules()) {
        if (!qm::resources::FindResourceData("MODULE", module.id)) continue;
        compiled += "\n  " + std::to_string(module.id) + " " + (module.label[0] ? module.label : "(empty)");
        ++compiledCount;
    }
    std::printf("built-in modules: %d of %zu compiled in%s\n", compiledCount, BuiltInModules().size(), compiled.c_str());
}

// Creates a component, labels it and moves it into the module's contents, which own it from then
// on; the pointer returned is only for linking and casting. An id that cannot be created throws a
// CString, which main catches and prints.
CInst* Add(CInstCustom& module, int typeId, int x, int y, const char* label) {
    std::unique_ptr<CInst> component = CreateComponent(typeId, module.GetSynth(), &module, x, y);
    if (!component) throw FormatString("type %d cannot be created", typeId);
    component->SetLabel(label);
    return module.GetContents().AddComponent(std::move(component));
}

// A root holding a ticker and a module with ports, a key event and links inside and outside.
void BuildSchematic(CInstCustom& root) {
    CInst* ticker = Add(root, kTicker40Type, 4, 4, "pulse");
    auto* module = static_cast<CInstCustom*>(Add(root, kModuleType, 20, 6, "inner"));
    CInst* in = Add(*module, kInputPortType, 2, 2, "in");
    CInst* keys = Add(*module, kKeyDownType, 10, 4, "");
    CInst* out = Add(*module, kOutputPortType, 20, 2, "out");
    // The connectors are arranged once all ports are in the module and before any link is made,
    // since LinkPins addresses pins by index and the root links to the module's pin 0 below.
    module->ArrangeConnectors();
    module->LinkPins(in, out, 0, 0);
    // Pin 0 of the output port now takes part in two links, so the saved record also covers a pin
    // that is shared.
    module->LinkPins(keys, out, 0, 0);
    root.LinkPins(ticker, module, 0, 0);
}

// Saves into memory and returns a copy of the bytes, as the CMemFile and its buffer end with this
// function. The archive buffers its writes, so it has to be closed before the file's data and
// length are read.
std::vector<BYTE> SaveContents(CInstCustom& root) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SaveModuleContents(root.GetContents(), ar);
    ar.Close();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Reads a record made by SaveContents into the root module of the given synth. The bytes are taken
// by value because CMemFile wants a writable buffer, and this copy lives as long as the file and
// the archive that use it.
void LoadContents(CSynth& synth, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The loading state covers just the reading. The loaded listeners run after it is switched
    // off, when the whole content is in place, and the list of loaded components is cleared last.
    synth.Session().SetLoading(true);
    LoadModuleContents(synth.GetRootModule()->GetContents(), ar, static_cast<std::int16_t>(SchematicFormatVersion()));
    synth.Session().SetLoading(false);
    synth.Listeners().RunOnLoaded();
    synth.Listeners().ClearLoadedComponents();
    // A reader that takes fewer bytes than the writer stored is out of step with the format, even
    // if what it did read looks right.
    if (ar.GetRemaining() != 0) throw FormatString("%d bytes of the record were left unread", int(ar.GetRemaining()));
}

int SelfCheck() {
    CSynth original;
    BuildSchematic(*original.GetRootModule());
    const std::vector<BYTE> saved = SaveContents(*original.GetRootModule());

    // A second engine starts without the first one's components, so what it saves can come only
    // from the record. A field that the reader drops or changes shows up as different bytes or a
    // different size.
    CSynth copy;
    LoadContents(copy, saved);
    const std::vector<BYTE> again = SaveContents(*copy.GetRootModule());
    if (again != saved) {
        std::fprintf(stderr, "self-check: the schematic read back saves %zu bytes, not the %zu it was read from\n",
                     again.size(), saved.size());
        return 1;
    }
    // Counted in the copy, so the message reports what was read back and not what was built.
    ModuleStatistics statistics;
    copy.GetRootModule()->GetContents().CollectStatistics(statistics, true, true, true, false);
    std::printf("self-check: %d components and %d links saved, read back and saved again as the same %zu bytes\n",
                statistics.modules + statistics.primitives, statistics.links, saved.size());
    return 0;
}

constexpr int kDspCodeType = 154;
constexpr int kDemoRate = qm::demo::kVoiceSampleRate;
constexpr int kDemoSeconds = 4;
constexpr int kDemoBlock = 512;

// Renders the voice block by block, gathers the samples as left and right pairs, and writes them
// in one go at the end. Failures are thrown as CString for main to print; a silent result is
// reported through the return value.
int Demo(const char* path) {
    CSynth synth;
    synth.Clock().SetSampleRate(kDemoRate, true);
    CInstCustom& root = *synth.GetRootModule();
    auto* voice = static_cast<CInstStreamCode*>(Add(root, kDspCodeType, 10, 10, "voice"));
    CMultiLineStateData source;
    source.text = qm::demo::kVoiceCode;
    voice->SetStateData(&source);
    // The number of outputs serves as the sign that the code compiled. Outputs 1 and 2 are
    // connected to the host as left and right; output 0 stays unconnected.
    if (voice->GetOutputCount() != 3) throw CString("the demo voice did not compile");
    synth.HostAudio().ConnectHostAudioOutput(static_cast<CConnectorBase*>(voice->GetOutputForLink(1)), "Left");
    synth.HostAudio().ConnectHostAudioOutput(static_cast<CConnectorBase*>(voice->GetOutputForLink(2)), "Right");
    // The stream code is rebuilt after the host outputs are connected and before the first block
    // is rendered.
    synth.RebuildStreamCode();

    std::vector<float> left(kDemoBlock), right(kDemoBlock), interleaved;
    float* outputs[] = {left.data(), right.data()};
    double energy = 0, peak = 0;
    // Whole blocks are rendered, so the length is rounded up: at 44100 Hz, 176400 frames would
    // take 345 blocks of 512, which is 176640 frames.
    for (int done = 0; done < kDemoRate * kDemoSeconds; done += kDemoBlock) {
        synth.RenderBlock(nullptr, outputs, 0, kDemoBlock, true);
        for (int n = 0; n < kDemoBlock; ++n) {
            interleaved.push_back(left[n]);
            interleaved.push_back(right[n]);
            // Level is measured on the left channel alone, which is why the RMS below divides by
            // half the interleaved size, the number of frames.
            energy += double(left[n]) * left[n];
            peak = std::max(peak, double(std::fabs(left[n])));
        }
    }
    CWaveFileWriter writer;
    // Close is part of the check, so a file that cannot be finished counts as not written.
    if (!writer.Open(path, CWaveFileWriter::kSigned16, kDemoRate, 2) ||
        !writer.Write(interleaved.data(), static_cast<unsigned>(interleaved.size())) || !writer.Close())
        throw FormatString("%s could not be written", path);
    const double rms = std::sqrt(energy / (interleaved.size() / 2));
    std::printf("demo: %d s of a DSP code voice rendered through the host blocks into %s (peak %.2f, RMS %.3f)\n",
                kDemoSeconds, path, peak, rms);
    // A peak of 0.01 is 40 dB below full scale. At or under it the voice counts as silent and the
    // run fails, though the file has been written.
    return peak > 0.01 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    PrintRegistrations();
    const bool selfCheck = argc > 1 && std::strcmp(argv[1], "--self-check") == 0;
    // Needs a third argument, so argv[2] is there when Demo is called.
    const bool demo = argc > 2 && std::strcmp(argv[1], "--demo") == 0;
    if (selfCheck || demo) {
        try {
            return demo ? Demo(argv[2]) : SelfCheck();
        } catch (const CString& text) {
            // Skipping two characters drops the dashes: an error under "--demo" is printed as
            // "demo: ...".
            std::fprintf(stderr, "%s: %s\n", argv[1] + 2, qm::Cp1252ToUtf8(text.View()).c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[1] + 2, error.what());
        }
        return 1;
    }
    return 0;
}
