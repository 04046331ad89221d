// Translates arbitrary text as DSP code. The same text must translate to the same result twice (no
// state survives a translation), a failure gives only pragma lines, and what translates is handed
// to the assembler.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "dsp/DspTranslate.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

namespace {

class SilentSink : public IMessageSink {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override { return IDOK; }
    void OnDebugOutput(const CString&) override {}
};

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
    static SilentSink sink;
    SetMessageSink(&sink);
    const CString source(std::string_view(reinterpret_cast<const char*>(data), size));
    const DspTranslation first = TranslateDspCodeWithReport(source);
    const DspTranslation second = TranslateDspCodeWithReport(source);
    if (first.text != second.text || first.succeeded != second.succeeded) std::abort();
    if (!first.succeeded && !OnlyPragmaLines(first.text.View())) std::abort();
    if (first.succeeded) Assemble(first.text, AsmTargetX86_64);
    return 0;
}
