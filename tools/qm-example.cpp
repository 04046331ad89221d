// Writes the example schematic the editing application opens: the demo synth (tools/DemoSchematic.h)
// built with the engine's own classes and saved by the application's own schematic save.
//   qm-example <file>        e.g. build/examples/demo.qms
#include <cstdio>

#include "app/SchematicDocument.h"
#include "modules/SchematicContainer.h"
#include "platform/Paths.h"
#include "tools/DemoSchematic.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm-example <file>\n");
        return 2;
    }
    qm::pluginbuild::PluginSchematic schematic;
    schematic.module->SetLabel("Demo Synth");
    qm::demo::BuildDemoSynth(*schematic.module);
    const CString path = qm::FromNativePath(argv[1]);
    SchematicContainer container(path, false);
    SchematicDocument::WriteArchive(*schematic.module, container.GetArchive());
    if (!container.Close()) {
        std::fprintf(stderr, "qm-example: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
