#include "asm/Assembler.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "asm/CAsmBase.h"
#include "asm/CAsmCompiler.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

using AsmAssembler = CAsmBase<CAsmCompiler>;

// Built assemblers kept for reuse, since building one is the expensive part. Each serves one
// assembly at a time; an assembly that finds none free builds another, so assemblies on several
// threads never share parse state. The lock is a leaf, held only to take or return one.
class AssemblerPool {
public:
    std::unique_ptr<AsmAssembler> Take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<AsmAssembler> assembler = std::move(m_free.back());
                m_free.pop_back();
                return assembler;
            }
        }
        return std::make_unique<AsmAssembler>();
    }

    void Return(std::unique_ptr<AsmAssembler> assembler) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        try {
            m_free.push_back(std::move(assembler));
        } catch (const std::bad_alloc&) {
            // Not kept: the next assembly builds one again.
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<AsmAssembler>> m_free;
};

AssemblerPool& Pool() {
    static AssemblerPool pool;
    return pool;
}

// One assembler lent to one assembly and pointed at its unit; given back, emptied, also when the
// parse throws.
class AssemblyScope {
public:
    explicit AssemblyScope(CompiledCodeUnit* unit) : m_assembler(Pool().Take()) { m_assembler->BeginAssembly(unit); }
    ~AssemblyScope() {
        m_assembler->BeginAssembly(nullptr);
        Pool().Return(std::move(m_assembler));
    }
    AssemblyScope(const AssemblyScope&) = delete;
    AssemblyScope& operator=(const AssemblyScope&) = delete;

    AsmAssembler& Get() const { return *m_assembler; }

private:
    std::unique_ptr<AsmAssembler> m_assembler;
};

bool ParseWholeText(AsmAssembler& assembler, const CString& text) {
    const char* first = text.GetString();
    const char* last = first + std::strlen(first);
    const char* stop = assembler.Parse(first, last);
    if (stop != last) {
        OutputDebugString(FormatString("ASM Code Error near: %s\r\n", stop));
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<CompiledCodeUnit> Assemble(const CString& text, std::int32_t targetMode) {
    auto unit = std::make_unique<CompiledCodeUnit>();
    unit->SetTargetMode(targetMode);
    AssemblyScope assembler(unit.get());
    if (!ParseWholeText(assembler.Get(), text)) {
        unit->Reset();
        unit->SetFailed(true);
    } else {
        assembler.Get().ResolveLabelReferences();
    }
    return unit;
}

bool ParseAsmText(const CString& text) {
    CompiledCodeUnit scratch;
    AssemblyScope assembler(&scratch);
    return ParseWholeText(assembler.Get(), text);
}

namespace {
std::atomic<std::int32_t> s_asmTargetMode{AsmTargetX86_64};
}  // namespace

std::int32_t GetAsmTargetMode() { return s_asmTargetMode.load(std::memory_order_relaxed); }
void SetAsmTargetMode(std::int32_t mode) { s_asmTargetMode.store(mode, std::memory_order_relaxed); }
