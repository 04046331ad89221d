// Assembles a file of assembler text (or standard input) and prints what the unit holds: the bytes
// of each stage in hex, the io lists, the variables with their code references, the relocations.
// A text that does not assemble prints the assembler's error text and exits with 1.
//
//   qm-asm [-m 1|2] [file]      -m: target mode, 2 (x86-64, default) or 1 (x86-32)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "asm/Assembler.h"
#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "platform/mfc/CString.h"
#include "tools/ToolSupport.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qm-asm [-m 1|2] [file]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::int32_t mode = AsmTargetX86_64;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc) {
            std::string value = argv[++i];
            if (value != "1" && value != "2") return Usage();
            mode = value == "1" ? AsmTargetX86_32 : AsmTargetX86_64;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage();
        } else if (!path) {
            path = argv[i];
        } else {
            return Usage();
        }
    }

    // A run is short: memory freed while the unit's buffers grow stays in the heap for the next
    // growth, instead of going back to the system and being faulted in again.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Each fresh page costs a fault, and a large text makes a thousand of them: the heap grows
    // now, in one step of 32 MB that asks for huge pages, so a run takes a few hundred faults.
    // Where the system gives no huge pages the advice changes nothing.
    mallopt(M_TOP_PAD, 32 << 20);
    if (void* first = std::malloc(1 << 20)) {
        constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
        const auto begin = (reinterpret_cast<std::uintptr_t>(first) + kHuge - 1) & ~(kHuge - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHuge - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        std::free(first);
    }

    const std::optional<CString> text = ReadToolInputText(path);
    if (!text) {
        std::fprintf(stderr, "qm-asm: cannot read %s\n", path);
        return 2;
    }

    StreamMessageSink sink(stdout);
    IMessageSink* previous = SetMessageSink(&sink);
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(*text, mode);
    std::fflush(stdout);
    SetMessageSink(previous);
    if (unit->IsFailed()) {
        std::printf("failed\n");
        return 1;
    }

    // The report is built in a buffer and written in large pieces: a megabyte of hex printed one
    // byte at a time is otherwise most of the command's time. The buffer is reused piece after
    // piece, so the process touches little fresh memory.
    constexpr std::size_t kPiece = 1 << 16;
    std::string out;
    out.reserve(kPiece + 1024);
    auto flushIfFull = [&out] {
        if (out.size() < kPiece) return;
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    };
    auto append = [&out](const char* format, auto... values) {
        const int length = std::snprintf(nullptr, 0, format, values...);
        if (length <= 0) return;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(length) + 1);
        std::snprintf(out.data() + at, static_cast<std::size_t>(length) + 1, format, values...);
        out.resize(at + static_cast<std::size_t>(length));
    };
    auto appendNumber = [&out](auto value) {
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    static constexpr int kBufferOfStage[4] = {0, 2, 1, 3};
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (int stage = 0; stage < 4; ++stage) {
        const int buffer = kBufferOfStage[stage];
        const int length = unit->GetStageLength(buffer);
        append("stage %d (buffer %d): %d bytes\n", stage, buffer, length);
        const std::uint8_t* data = unit->GetStageData(buffer);
        // A line of 16 bytes is at most 50 characters, written in place.
        for (int line = 0; line < length; line += 16) {
            const int end = std::min(length, line + 16);
            const std::size_t at = out.size();
            out.resize(at + 2 + 3 * static_cast<std::size_t>(end - line));
            char* text = out.data() + at;
            *text++ = ' ';
            for (int i = line; i < end; ++i) {
                *text++ = ' ';
                *text++ = kHexDigits[data[i] >> 4];
                *text++ = kHexDigits[data[i] & 15];
            }
            *text = '\n';
            flushIfFull();
        }
    }
    for (const CodeIoEntry& entry : unit->GetInputs()) {
        append("input %s type=%d\n", entry.name.GetString(), entry.type);
        flushIfFull();
    }
    for (const CodeIoEntry& entry : unit->GetOutputs()) {
        append("output %s type=%d\n", entry.name.GetString(), entry.type);
        flushIfFull();
    }
    for (int i = 0; i < unit->GetVariableCount(); ++i) {
        const CVar* variable = unit->GetVariable(i);
        append("variable %s kind=%d size=%d refs:", variable->GetName().GetString(), variable->GetKind(),
               variable->GetByteSize());
        // " %u.%d%+d" per reference, of which a large unit has hundreds of thousands.
        for (int r = 0; r < variable->GetReferenceCount(); ++r) {
            const CodeVarReference* ref = variable->GetReference(r);
            out += ' ';
            appendNumber(static_cast<unsigned>(ref->stage));
            out += '.';
            appendNumber(ref->codeOffset);
            if (ref->addend >= 0) out += '+';
            appendNumber(ref->addend);
            flushIfFull();
        }
        out += '\n';
    }
    for (const CodeRelocation& relocation : unit->GetRelocations()) {
        append("relocation %s kind=%u buffer=%d offset=%d addend=%d\n", relocation.name.GetString(), relocation.kind,
               relocation.stage, relocation.codeOffset, relocation.addend);
        flushIfFull();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The process ends here: freeing the unit's many small blocks one by one would only cost time.
    (void)unit.release();
    return 0;
}
