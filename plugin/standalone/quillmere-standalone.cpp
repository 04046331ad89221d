// The template of exported stand-alone programs: an exporter appends the program's schematic to a
// copy of this file.
#include "platform/alsa/AlsaMidiDeviceLayer.h"
#include "plugin/EngineAssembly.h"
#include "plugin/StandaloneProgram.h"

int main(int argc, char** argv) {
    AssembleEngine();
    InstallProcessMidiDeviceLayer();
    return RunStandaloneProgram(argc, argv);
}
