// Translates a file of DSP code (or standard input) and prints the assembler text. A text that
// does not translate prints the reason on standard error and exits with 1.
//
//   qm-dsp [-a] [file]      -a: also assemble the text (x86-64) and print the unit's listing
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "dsp/DspTranslate.h"
#include "platform/mfc/CString.h"
#include "tools/ToolSupport.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qm-dsp [-a] [file]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool assemble = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-a") == 0) {
            assemble = true;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage();
        } else if (!path) {
            path = argv[i];
        } else {
            return Usage();
        }
    }

    const std::optional<std::string> source = ReadToolInput(path);
    if (!source) {
        std::fprintf(stderr, "qm-dsp: cannot read %s\n", path);
        return 2;
    }

    const DspTranslation translation = TranslateDspCodeWithReport(CString(std::string_view(*source)));
    if (!translation.succeeded) {
        std::fprintf(stderr, "%s\n", translation.error.GetString());
        return 1;
    }
    std::fputs(translation.text.GetString(), stdout);
    if (!assemble) return 0;

    StreamMessageSink sink(stderr);
    IMessageSink* previous = SetMessageSink(&sink);
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(translation.text, AsmTargetX86_64);
    SetMessageSink(previous);
    if (unit->IsFailed()) {
        std::fprintf(stderr, "qm-dsp: the assembler text does not assemble\n");
        return 1;
    }
    std::printf("\n%s", unit->Dump().GetString());
    return 0;
}
