// Translates arbitrary text as DSP code. The same text must translate to the same result twice (no
// state survives a translation), a failure gives only pragma lines, and what translates is handed
// to the assembler.
#include <cstdint>
#include <string_view>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "dsp/DspTranslate.h"
#include "fuzz/FuzzSupport.h"
#include "platform/mfc/CString.h"

namespace {

using qm::fuzz::Require;

bool OnlyPragmaLines(std::string_view text) {
    while (!text.empty()) {
        if (text.front() != '#') return false;
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + 2);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    NoWaveTableFiles = true;
    const CString source(std::string_view(reinterpret_cast<const char*>(data), size));
    const DspTranslation first = TranslateDspCodeWithReport(source);
    const DspTranslation second = TranslateDspCodeWithReport(source);
    Require(first.text == second.text && first.succeeded == second.succeeded);
    Require(first.succeeded || OnlyPragmaLines(first.text.View()));
    Require(first.succeeded == first.error.IsEmpty());
    if (first.succeeded) Assemble(first.text, AsmTargetX86_64);
    return 0;
}
