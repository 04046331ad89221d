#pragma once
// The stand-alone program an export makes: the template program "quillmere-standalone" with the
// program header and schematic appended to its own file. It reads them, builds the engine and
// runs it until it is closed; its window and audio are not built yet, so it runs headless.
#include <memory>
#include <vector>

#include "core/SynthOwnerInterface.h"
#include "modules/MappedModule.h"
#include "platform/mfc/CString.h"
#include "plugin/PluginHeader.h"

class CInstCustom;
class CSynth;

// The engine's start-up after its module was read into the root, in the order the plug-in runs it:
// the loaded components told, the loading flag lowered, the stream code built, the first program
// selected, the MIDI devices the schematic names opened. The after-load listeners hear it only
// where a program starts; the editing application's opening of a schematic tells them nothing.
void StartLoadedEngine(CSynth& synth, CInstCustom& top, bool tellAfterLoadListeners);

class StandaloneProgram : public SynthOwnerInterface {
public:
    // Reads the data appended to the program file. Throws the text "File corrupted!" when it
    // holds no schematic, and what the archive reader raises for one that does not read.
    explicit StandaloneProgram(const CString& programPath);
    ~StandaloneProgram() override;
    StandaloneProgram(const StandaloneProgram&) = delete;
    StandaloneProgram& operator=(const StandaloneProgram&) = delete;

    void OnModifiedChanged(bool) override {}

    const ExecutableHeader& Header() const { return m_header; }
    CSynth& GetSynth() { return *m_synth; }

private:
    std::vector<MappedModulePtr> m_images;
    std::unique_ptr<CSynth> m_synth;
    ExecutableHeader m_header;
};

// The program's main. "--check" loads the program and prints its name; otherwise it runs until
// SIGINT or SIGTERM, pumping its thread's messages. 0 on success, 1 when the program's data cannot
// be read (the reason goes to the message sink), 2 for an unknown argument.
int RunStandaloneProgram(int argc, char** argv);
