/*
 * Holds the size limit of code buffers, replaces executable buffers and appends generated bytes to
 * a buffer. A linker opens a CodeLinkScope on its buffer; AppendCode then searches this thread's
 * chain of scopes, innermost first, for the buffer it was given and takes the capacity from there.
 */
#include "streamcode/CodeBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "asm/CompiledCodeUnit.h"
#include "core/CPreferences.h"
#include "platform/ExecutableMemory.h"

namespace {

std::atomic<std::int32_t> CodeBufferSizeLimit{-1};
thread_local CodeLinkScope* CurrentLinkScope = nullptr;

}  // namespace

std::int32_t GetCodeBufferSize() {
    std::int32_t limit = CodeBufferSizeLimit.load();
    if (limit < 0) {
        limit = GetPreferences().m_lastMaxCodeSize;
        CodeBufferSizeLimit.store(limit);
    }
    return limit;
}

void SetHeaderCodeBufferSize(std::int32_t size) { CodeBufferSizeLimit.store(size); }

void ResizeExecutableBuffer(BYTE** bytes, std::int32_t* size, std::int32_t newSize) {
    if (!bytes) return;
    if (newSize < 0) throw std::bad_alloc();
    // Mappings arrive zero-filled, which also covers a buffer that had no bytes yet.
    auto* fresh = static_cast<BYTE*>(qm::AllocateExecutableMemory(static_cast<std::size_t>(newSize)));
    if (*bytes) {
        std::int32_t oldSize = size ? *size : 0;
        // Shrinking keeps the front part: from 4096 to 1024 bytes, 1024 are copied.
        std::memcpy(fresh, *bytes, static_cast<std::size_t>(std::clamp(oldSize, 0, newSize)));
        qm::FreeExecutableMemory(*bytes);
    }
    *bytes = fresh;
    qm::MakeMemoryExecutable(fresh);
    if (size) *size = newSize;
}

void FreeExecutableBuffer(BYTE** bytes, std::int32_t* size) noexcept {
    if (!bytes) return;
    qm::FreeExecutableMemory(*bytes);
    *bytes = nullptr;
    if (size) *size = 0;
}

CodeLinkScope::CodeLinkScope(char* buffer, std::int32_t capacity)
    : m_buffer(buffer), m_capacity(capacity), m_outer(CurrentLinkScope) {
    CurrentLinkScope = this;
}

// Puts back the scope that was current at construction, so scopes must end in reverse order on the
// thread that opened them.
CodeLinkScope::~CodeLinkScope() { CurrentLinkScope = m_outer; }

void AppendCode(char* code, int* writePosition, const void* bytes, int length) {
    if (!writePosition || length <= 0) return;
    const int position = *writePosition;
    *writePosition = position + length;
    // With a null buffer the call only measures: the position has advanced, nothing is copied.
    if (!code || position < 0) return;
    for (const CodeLinkScope* scope = CurrentLinkScope; scope; scope = scope->m_outer) {
        if (scope->m_buffer != code) continue;
        // At position 90 of 100, a length of 10 fits and 11 does not. Subtracting, after the first
        // test, cannot overflow as position + length could.
        if (position > scope->m_capacity || length > scope->m_capacity - position) return;
        break;
    }
    std::memcpy(code + position, bytes, static_cast<std::size_t>(length));
}

void AppendStageCode(const CompiledCodeUnit& unit, int stage, char* code, int* writePosition) {
    AppendCode(code, writePosition, unit.GetStageData(stage), unit.GetStageLength(stage));
}
