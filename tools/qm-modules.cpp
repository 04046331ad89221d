// Writes the built-in modules: every module whose builder exists is built with the engine's own
// classes and saved as resources/MODULE/<id>.bin, so the stored form always matches the format.
//   qm-modules <resources folder>        writes the modules and <folder>/modules/README.md
#include <cstdio>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "modules/BuiltInModules.h"
#include "modules/CInstCustom.h"
#include "modules/ModuleResource.h"
#include "modules/RetiredTypes.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"

namespace {

std::string MissingList() {
    std::string text =
        "# Built-in modules\n\n"
        "The built-in modules (\"MODULE\" resources 4000-4009 and 4500-4582) are written by\n"
        "`tools/qm-modules` into `resources/MODULE/<id>.bin` with the engine's own classes. A module is\n"
        "added when the components it is made of exist. This file is written by the same tool.\n\n"
        "## Still missing\n\n";
    // Rows are collected apart from the text, so that the table heading is written only if there
    // is a row to put under it.
    std::string missing;
    for (const BuiltInModule& module : BuiltInModules()) {
        if (module.build) continue;
        missing += "| " + std::to_string(module.id) + " | " + (module.label[0] ? module.label : "(empty)") + " | " +
                   module.missingReason + " |\n";
    }
    // The + binds tighter than the ?:, so the rows are appended to the heading and "None." stands
    // alone.
    text += missing.empty() ? "None.\n" : "| id | label | why |\n|---|---|---|\n" + missing;
    text += "\n## Stand-ins\n\nModules written with a stand-in where the right control does not exist yet:\n\n";
    for (const BuiltInModule& module : BuiltInModules()) {
        const char* standIn = BuiltInModuleStandIn(module.id);
        if (!module.build || !standIn) continue;
        text += "- " + std::to_string(module.id) + " (" + module.label + "): " + standIn + "\n";
    }
    text +=
        "\n## Replacements of retired types\n\n"
        "A retired component type loads as the module listed for it. A full replacement is our reading of\n"
        "what the type did: the one component it names, behind ports in that component's connector\n"
        "order; it saves as a plain module and the retired id does not come back. The other\n"
        "replacements are stand-ins, as what their types did is not known: a stand-in grows a port for\n"
        "each link stored at it (at most 255 a side) and saves the retired type's record back as it was\n"
        "read, so that a build with the real replacement still replaces it.\n\n"
        "| resource | label | retired ids | replacement |\n|---|---|---|---|\n";
    // One row per module in the retired range. Several retired types may share a resource, so the
    // inner loop joins their ids: 12 and 34 would give "12, 34".
    for (const BuiltInModule& module : BuiltInModules()) {
        if (module.id < kFirstRetiredResource || module.id > kLastRetiredResource) continue;
        std::string ids;
        for (const RetiredType& retired : RetiredTypes()) {
            if (retired.resource != module.id) continue;
            ids += (ids.empty() ? "" : ", ") + std::to_string(retired.typeId);
        }
        text += "| " + std::to_string(module.id) + " | " + (module.label[0] ? module.label : "(empty)") + " | " +
                ids + " | " + ReplacementKindText(ReplacementKindOf(module.id)) + " |\n";
    }
    return text;
}

// The && chain stops at the first failure, so Commit is reached only after the file was opened and
// all the data was written.
bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    qm::AtomicFileWriter writer(path);
    return writer.IsOpen() && writer.Write(data, size) && writer.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm-modules <resources folder>\n");
        return 2;
    }
    const std::string resources = argv[1];
    qm::EnsureFolderExists(qm::FromNativePath(resources + "/MODULE"));
    qm::EnsureFolderExists(qm::FromNativePath(resources + "/modules"));
    // One engine serves all the modules. It is declared outside the loop because each module holds
    // on to it while it is built and saved, and so has to end before it.
    CSynth synth;
    int written = 0;
    for (const BuiltInModule& entry : BuiltInModules()) {
        // No file is written for a module without a builder; one already in the folder is left as
        // it is.
        if (!entry.build) continue;
        // The module stands on its own, with no parent, and is destroyed at the end of each pass,
        // so nothing carries over through it to the next one.
        CInstCustom module(1, &synth, nullptr, 0, 0);
        module.SetLabel(entry.label);
        entry.build(module);
        const std::vector<unsigned char> bytes = SaveModuleResource(module);
        // The first failure ends the run. Modules written before it stay in the folder, and the
        // README is not touched.
        if (!WriteFile(resources + "/MODULE/" + std::to_string(entry.id) + ".bin", bytes.data(), bytes.size())) {
            std::fprintf(stderr, "qm-modules: cannot write module %u\n", entry.id);
            return 1;
        }
        ++written;
    }
    // Written last, so a new README appears only after every module with a builder was saved.
    const std::string readme = MissingList();
    if (!WriteFile(resources + "/modules/README.md", readme.data(), readme.size())) {
        std::fprintf(stderr, "qm-modules: cannot write the README\n");
        return 1;
    }
    std::printf("qm-modules: %d modules written\n", written);
    return 0;
}
