// The editing application: `quillmere [FILE]`.
#include "app/EditingApplication.h"
#include "platform/alsa/AlsaMidiDeviceLayer.h"
#include "plugin/EngineAssembly.h"

int main(int argc, char** argv) {
    // The engine and the MIDI device layer are set up before the application starts.
    AssembleEngine();
    InstallProcessMidiDeviceLayer();
    return RunEditingApplication(argc, argv);
}
