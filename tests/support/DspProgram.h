/*
 * Builds runnable machine code from a source text in the constructor and gives typed access to its
 * variables between runs. Construction translates, assembles, places the variables, fills the
 * area, joins the stages into two blocks and runs the first; a failure to translate or assemble
 * stops it with an error text and no blocks, so Run needs Ok to be true. Run, Set and the getters
 * share one data area that is not reset, so values carry over from run to run.
 */
#pragma once
// Test fixture: DSP code translated, assembled and laid out over a data area of its own, as a
// section would run it. Variables follow the data area's fixed part in declaration order; the
// init code runs once, then every Run calls the per-sample stages (early, default, late) inside
// the prologue and epilogue, one guarded call per sample with the sample counter in ecx.
// Benchmarks use it too (header-only).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "dsp/DspTranslate.h"
#include "platform/GeneratedCodeCall.h"
#include "streamcode/GlueSnippets.h"
#include "tests/platform/ExecutableBlock.h"
#include "tests/support/CapturingMessageSink.h"

namespace qm::test {

class DspProgram {
public:
    static constexpr std::int32_t kFirstVariableOffset = 0x3140;

    explicit DspProgram(const std::string& source) {
        const DspTranslation translation = TranslateDspCodeWithReport(CString(std::string_view(source)));
        m_text = translation.text.GetString();
        if (!translation.succeeded) {
            m_error = translation.error.GetString();
            return;
        }
        // Lives until the constructor returns, so the assembler's debug text can go into the
        // error.
        CapturingMessageSink sink;
        m_unit = Assemble(translation.text, AsmTargetX86_64);
        if (m_unit->IsFailed()) {
            m_error = "does not assemble: " + sink.DebugText();
            return;
        }
        std::int32_t offset = kFirstVariableOffset;
        for (int i = 0; i < m_unit->GetVariableCount(); ++i) {
            CVar* variable = m_unit->GetVariable(i);
            m_unit->SetVariableOffset(variable->GetName().View(), offset);
            // Rounds each size up to 16, so a 20-byte variable takes 32 bytes and the next one
            // starts on a 16-byte boundary again.
            offset += (variable->GetByteSize() + 15) & ~15;
        }
        // Leaves at least 64 zeroed bytes after the last variable and rounds to a multiple of 64:
        // an end offset of 12624 gives 12736.
        m_size = static_cast<std::size_t>(offset + 64 + 63) & ~std::size_t{63};
        m_area = static_cast<std::uint8_t*>(std::aligned_alloc(64, m_size));
        std::memset(m_area, 0, m_size);
        // Must follow the memset, which would wipe the initial values.
        for (int i = 0; i < m_unit->GetVariableCount(); ++i) m_unit->GetVariable(i)->WriteData(0, m_area);
        m_init = Frame({0});
        // Buffer 2 is the early stage, 1 the default and 3 the late one; list order is run order.
        m_sample = Frame({2, 1, 3});
        Call(*m_init, 0);
    }
    ~DspProgram() { std::free(m_area); }
    DspProgram(const DspProgram&) = delete;
    DspProgram& operator=(const DspProgram&) = delete;

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Text() const { return m_text; }
    // Stays true once the init code or any sample has faulted; Run still goes on with the
    // remaining samples.
    bool Faulted() const { return m_faulted; }

    // Runs samples first, first + 1, ... as sample counters, in one call scope as a block does.
    void Run(int samples = 1, std::int32_t first = 0) {
        qm::GeneratedCodeScope scope(qm::FaultGuard::Armed);
        for (int i = 0; i < samples; ++i)
            if (scope.Call(m_sample->Code(), first + i, m_area)) m_faulted = true;
    }

    float Float(const char* name, int lane, int element = 0) { return Get<float>(name, lane, element); }
    double Double(const char* name, int lane, int element = 0) { return Get<double>(name, lane, element); }
    std::int32_t Int(const char* name, int lane, int element = 0) { return Get<std::int32_t>(name, lane, element); }
    std::uint32_t Bits(const char* name, int lane, int element = 0) { return Get<std::uint32_t>(name, lane, element); }

    // T sets the width written. Lanes fill from 0, and those without a value keep theirs.
    template <typename T>
    void Set(const char* name, std::initializer_list<T> lanes, int element = 0) {
        int lane = 0;
        for (T value : lanes) std::memcpy(Address(name, lane++, element, sizeof(T)), &value, sizeof(T));
    }

private:
    std::unique_ptr<ExecutableBlock> Frame(std::initializer_list<int> buffers) {
        std::vector<std::uint8_t> code;
        auto append = [&code](const CompiledCodeUnit& unit, int buffer) {
            const std::uint8_t* bytes = unit.GetStageData(buffer);
            code.insert(code.end(), bytes, bytes + unit.GetStageLength(buffer));
        };
        append(*GetGlueSnippet(0), 1);
        for (int buffer : buffers) append(*m_unit, buffer);
        append(*GetGlueSnippet(1), 1);
        return std::make_unique<ExecutableBlock>(code);
    }
    void Call(const ExecutableBlock& block, std::int32_t counter) {
        qm::GeneratedCodeScope scope(qm::FaultGuard::Armed);
        if (scope.Call(block.Code(), counter, m_area)) m_faulted = true;
    }
    std::uint8_t* Address(const char* name, int lane, int element, std::size_t size) {
        CVar* variable = m_unit ? m_unit->FindVariable(name) : nullptr;
        if (!variable) throw std::runtime_error(std::string("no variable ") + name);
        // An element is four lanes wide: for a float, element 1, lane 2 lies 4 * (4 + 2) = 24
        // bytes in.
        const std::int32_t at = variable->GetDataOffset() + static_cast<std::int32_t>(size) * (4 * element + lane);
        // The sign is tested first, because -4 cast to size_t plus 4 wraps to 0 and would pass the
        // upper bound.
        if (at < 0 || static_cast<std::size_t>(at) + size > m_size) throw std::runtime_error("outside the data area");
        return m_area + at;
    }
    template <typename T>
    T Get(const char* name, int lane, int element) {
        T value;
        std::memcpy(&value, Address(name, lane, element, sizeof(T)), sizeof(T));
        return value;
    }

    std::string m_text;
    std::string m_error;
    std::unique_ptr<CompiledCodeUnit> m_unit;
    std::uint8_t* m_area = nullptr;
    // Stays 0 when construction fails, so Address throws for any name.
    std::size_t m_size = 0;
    std::unique_ptr<ExecutableBlock> m_init;
    std::unique_ptr<ExecutableBlock> m_sample;
    bool m_faulted = false;
};

}  // namespace qm::test
