#pragma once
// Builds plug-in schematics with the engine's own classes and writes them as the plug-in header
// archive an exported plug-in carries: a module with host audio and MIDI pins, a preset manager
// with named programs, float presets as host parameters. Header-only, for the demo and the
// plug-in tests.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/CVstExportSettings.h"
#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "modules/AppendedFileList.h"
#include "modules/SchematicContainer.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/PluginHeader.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetManager.h"
#include "plugin/presets/CInstPresetString.h"

namespace qm::pluginbuild {

// Port ids whose connector type is fixed: Mono and Midi, in and out.
constexpr int kMonoInputPort = 75;
constexpr int kMonoOutputPort = 76;
constexpr int kMidiInputPort = 73;
constexpr int kMidiOutputPort = 74;
constexpr int kGenericInputPort = 138;
constexpr int kGenericOutputPort = 139;
constexpr int kUserModule = 1;

inline CInst* AddComponent(CInstCustom& module, int typeId, int x, int y, const char* label = "") {
    std::unique_ptr<CInst> component = CreateComponent(typeId, module.GetSynth(), &module, x, y);
    if (!component) throw std::runtime_error("component type " + std::to_string(typeId) + " cannot be created");
    component->SetLabel(label);
    return module.GetContents().AddComponent(std::move(component));
}

// Feeds the component its own record, written by the function: the way values that have no
// input of their own are set.
template <typename Write>
void LoadRecord(CInst& component, Write&& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    component.LoadData(ar, SchematicFormatVersion());
}

// A string preset outside any manager holds one value and answers it: a constant text.
inline CInst* AddTextSource(CInstCustom& module, const CString& text, int x, int y) {
    CInst* source = AddComponent(module, 536, x, y);
    LoadRecord(*source, [&](CArchive& ar) { ar << std::int32_t{1} << text << BYTE{0} << text << 0.0f; });
    return source;
}

// The same with a float preset: a constant number.
inline CInst* AddNumberSource(CInstCustom& module, float value, int x, int y) {
    CInst* source = AddComponent(module, 189, x, y);
    LoadRecord(*source, [&](CArchive& ar) { ar << std::int32_t{1} << value << BYTE{0} << value << 0.0f << BYTE{0}; });
    return source;
}

// The program count comes from input 0, so a number source feeds it.
inline CInstPresetManager* AddPresetManager(CInstCustom& module, const std::vector<CString>& programNames, int x = 40,
                                            int y = 4) {
    auto* manager = static_cast<CInstPresetManager*>(AddComponent(module, CInstPresetManager::kTypeId, x, y));
    LoadRecord(*manager, [&](CArchive& ar) {
        ar << static_cast<std::int32_t>(programNames.size());
        for (const CString& name : programNames) ar << name;
        ar << static_cast<BYTE>(0) << static_cast<std::int32_t>(programNames.size());
    });
    module.LinkPins(AddNumberSource(module, static_cast<float>(programNames.size()), x - 10, y), manager, 0, 0);
    return manager;
}

// A float preset of the manager, named, with one value per program; order sets its place among
// the host parameters.
inline CInstPresetFloat* AddFloatPreset(CInstCustom& module, CInstPresetManager& manager, const CString& name,
                                        const std::vector<float>& programValues, float order, int x, int y) {
    auto* preset = static_cast<CInstPresetFloat*>(AddComponent(module, 189, x, y, name.GetString()));
    LoadRecord(*preset, [&](CArchive& ar) {
        ar << static_cast<std::int32_t>(programValues.size());
        for (float value : programValues) ar << value;
        ar << BYTE{0} << (programValues.empty() ? 0.0f : programValues.front()) << order << BYTE{0};
    });
    module.LinkPins(&manager, preset, 0, 0);
    module.LinkPins(AddTextSource(module, name, x - 10, y), preset, 0, 2);
    return preset;
}

// The pins of a Ruby code component as (connector type, name).
using RubyPins = std::vector<std::pair<std::uint16_t, CString>>;

// The Ruby component's record: its code, its size, its pins and an empty state.
inline void WriteRubyRecord(CArchive& ar, const CString& code, const RubyPins& inputs, const RubyPins& outputs) {
    ar << code << 30.0f << 20.0f << 5.0f << 0.75f << BYTE{0};
    ar << static_cast<std::int32_t>(inputs.size()) << static_cast<std::int32_t>(outputs.size());
    for (const RubyPins* pins : {&inputs, &outputs})
        for (const auto& [type, name] : *pins) ar << type << name;
    ar << std::int32_t{0} << std::int32_t{0};
}

// A port of the exported module, labelled as the host sees the pin.
inline CInst* AddPort(CInstCustom& module, int typeId, int x, int y, const char* label) {
    CInst* port = AddComponent(module, typeId, x, y, label);
    module.ArrangeConnectors();
    return port;
}

inline CVstExportSettings MakeSettings(const char* name, const char* vendor, const char* id, std::int32_t version,
                                       bool instrument) {
    CVstExportSettings settings;
    settings.m_name = name;
    settings.m_vendor = vendor;
    settings.m_uniqueId = id;
    settings.m_version = version;
    settings.m_kind = instrument ? 1 : 0;
    settings.m_createWaveTableFiles = false;
    return settings;
}

// The archive an exported plug-in carries for the module, plain or in the ZIP container.
inline std::vector<BYTE> WritePluginArchive(CInstCustom& module, const CVstExportSettings& settings, bool zipped) {
    CMemFile target;
    if (zipped) {
        SchematicContainer container(&target, false, false);
        WritePluginHeader(module, container.GetArchive(), settings, true);
        if (!container.Close()) throw std::runtime_error("the schematic did not pack smaller than it is");
    } else {
        CArchive ar(&target, CArchive::store);
        WritePluginHeader(module, ar, settings, true);
        ar.Close();
    }
    return std::vector<BYTE>(target.GetData(), target.GetData() + target.GetLength());
}

// A copy of the plug-in library with the archive appended as the schematic entry "mod.qms" and any
// further entries (name, bytes); an AppendedWriteResult.
inline int WritePluginFile(const CString& library, const CString& workFolder, const CString& target,
                           const std::vector<BYTE>& archive,
                           const std::vector<std::pair<CString, std::vector<BYTE>>>& extra = {}) {
    AppendedFileList list(library, workFolder);
    std::vector<std::unique_ptr<CMemFile>> streams;
    auto add = [&](const CString& name, const std::vector<BYTE>& bytes) {
        streams.push_back(std::make_unique<CMemFile>(1024));
        if (!bytes.empty()) streams.back()->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        streams.back()->SeekToBegin();
        list.AddStream(streams.back().get(), name);
    };
    if (!archive.empty()) add("mod.qms", archive);
    for (const auto& [name, bytes] : extra) add(name, bytes);
    return list.WriteToModule(target);
}

// An editing engine with the exported module in its root.
struct PluginSchematic {
    PluginSchematic() {
        module = static_cast<CInstCustom*>(AddComponent(*synth.GetRootModule(), kUserModule, 20, 20, "Plugin"));
    }
    CSynth synth;
    CInstCustom* module = nullptr;
};

// The demo: two audio inputs passed through to two outputs, three programs and two parameters.
inline void BuildDemoSchematic(CInstCustom& module) {
    CInst* inLeft = AddPort(module, kMonoInputPort, 2, 4, "Left In");
    CInst* inRight = AddPort(module, kMonoInputPort, 2, 10, "Right In");
    CInst* outLeft = AddPort(module, kMonoOutputPort, 60, 4, "Left Out");
    CInst* outRight = AddPort(module, kMonoOutputPort, 60, 10, "Right Out");
    module.LinkPins(inLeft, outLeft, 0, 0);
    module.LinkPins(inRight, outRight, 0, 0);
    CInstPresetManager* manager = AddPresetManager(module, {"Soft", "Medium", "Loud"});
    AddFloatPreset(module, *manager, "Gain", {0.25f, 0.5f, 1.0f}, 1.0f, 30, 20);
    AddFloatPreset(module, *manager, "Tone", {0.1f, 0.5f, 0.9f}, 2.0f, 30, 26);
}

}  // namespace qm::pluginbuild
