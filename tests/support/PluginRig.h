#pragma once
// A plug-in instance made in this process as the host would make it: a schematic built in an
// editing engine, written as an exported plug-in's header archive, installed as the process's
// unread schematic, and created through the plug-in's entry with the VST 2 test host. The
// process-wide state the start-up changes (run mode, header settings) is put back afterwards.
#include <memory>
#include <vector>

#include "asm/WaveTable.h"
#include "core/CPreferences.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginProcessState.h"
#include "plugin/PluginStartup.h"
#include "streamcode/CodeBuffer.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedRunMode.h"
#include "support/VstTestHost.h"
#include "tools/PluginSchematicBuilder.h"

namespace qm::test {

// Puts the bytes in place as the schematic read from the library's appended data.
inline void InstallPluginSchematic(const std::vector<BYTE>& bytes) {
    PluginProcessState& state = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.schematicStream = std::make_unique<CMemFile>(1024);
    state.schematicStream->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    state.schematicStream->SeekToBegin();
}

inline void ForgetPluginSchematic() {
    PluginProcessState& state = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.schematicStream.reset();
}

class PluginRig {
public:
    PluginRig() : m_rubyTimeout(GetPreferences().m_rubyTimeout), m_noWaveTableFiles(NoWaveTableFiles.load()) {}
    ~PluginRig() {
        host.CloseAll();
        ForgetPluginSchematic();
        GetPreferences().m_rubyTimeout = m_rubyTimeout;
        NoWaveTableFiles = m_noWaveTableFiles;
        SetHeaderCodeBufferSize(-1);
    }
    PluginRig(const PluginRig&) = delete;
    PluginRig& operator=(const PluginRig&) = delete;

    CInstCustom& Module() { return *schematic.module; }
    std::vector<BYTE> Archive(bool zipped = false) {
        return qm::pluginbuild::WritePluginArchive(Module(), settings, zipped);
    }
    // Installs the schematic as it stands and makes an instance.
    AEffect* Create(bool zipped = false) {
        InstallPluginSchematic(Archive(zipped));
        return host.CreateWith(&CreatePluginInstance);
    }
    static CVst2Synth* Plugin(AEffect* effect) { return static_cast<CVst2Synth*>(AudioEffect::FromEffect(effect)); }

    ScopedRunMode mode{RunMode};
    CapturingMessageSink messages;
    qm::pluginbuild::PluginSchematic schematic;
    CVstExportSettings settings = qm::pluginbuild::MakeSettings("Test Plug", "Tallowbrook", "abcd", 7, false);
    VstTestHost host;

private:
    std::int32_t m_rubyTimeout;
    bool m_noWaveTableFiles;
};

}  // namespace qm::test
