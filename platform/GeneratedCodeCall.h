#pragma once
// The one way into generated machine code. The code follows the Windows x64 convention (rcx =
// sample counter, rdx = data area, 32-byte home area) and expects 53-bit x87 precision; the
// caller's registers, x87 control word and SSE control/status are the same afterwards whatever
// the code did to them.
#include <cstdint>

#include "platform/CodeFaultGuard.h"

// Saves the registers the Windows convention keeps (rbx, rsi, rdi, r12-r15, xmm6-xmm15), calls
// the code and leaves the x87 stack empty. Answers null, or after a fault caught by the guard the
// fault address. The processor state is the scope's business, not the trampoline's.
extern "C" __attribute__((visibility("hidden"))) const void* QmCallGeneratedCodeInFrame(
    const void* code, std::int32_t sampleCounter, void* dataArea, qm::GeneratedCodeFrame* frame);

// One call with the processor state of a whole scope switched inside the trampoline: the caller's
// x87 control word and MXCSR are the frame's, the code runs at 53-bit precision, and the caller
// has both back afterwards, after a fault too.
extern "C" __attribute__((visibility("hidden"))) const void* QmCallGeneratedCodeOnce(
    const void* code, std::int32_t sampleCounter, void* dataArea, qm::GeneratedCodeFrame* frame);

namespace qm {

enum class FaultGuard { Off, Armed };

// Calls of generated code in a row, such as one per sample of a block: the x87 control word
// 0x027F is loaded and, when armed, the fault guard set up once, so each call costs little more
// than the register saves. The code runs on the caller's MXCSR, and every call leaves the x87
// stack empty. A fault inside an armed call ends that call only (an x87 exception the code
// unmasked and left pending counts as a fault of that call): the x87 stack, its exceptions, the control word and the MXCSR are reset to what
// the scope started the code with, and the next call runs normally. When the scope ends, the
// caller gets its own x87 control word and MXCSR back. A change the code makes to either lasts
// until the scope ends. The scope belongs to the thread that made it and is not movable; scopes
// nest.
class GeneratedCodeScope {
public:
    explicit GeneratedCodeScope(FaultGuard guard = FaultGuard::Armed) {
        asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(m_callerControlWord), "=m"(m_frame.mxcsr));
        m_frame.x87ControlWord = CodeControlWord;
        asm volatile("fldcw %0" : : "m"(m_frame.x87ControlWord));
        if (guard == FaultGuard::Armed) {
            ArmFaultGuard(m_frame);
            m_armed = true;
        }
    }
    ~GeneratedCodeScope() {
        if (m_armed) DisarmFaultGuard(m_frame);
        // Exception flags the code raised would be pending under a control word that unmasks
        // them.
        if ((m_callerControlWord & X87ExceptionMasks) != X87ExceptionMasks) asm volatile("fnclex");
        asm volatile("fldcw %0" : : "m"(m_callerControlWord));
        // Loaded only when the code changed it (its control, or flags the caller had clear): a
        // load waits for the code's floating-point work and costs a single call more than half
        // the register saves, a read costs little, and most code leaves the MXCSR as it was.
        std::uint32_t now;
        asm volatile("stmxcsr %0" : "=m"(now));
        if (now != m_frame.mxcsr) asm volatile("ldmxcsr %0" : : "m"(m_frame.mxcsr));
    }
    GeneratedCodeScope(const GeneratedCodeScope&) = delete;
    GeneratedCodeScope& operator=(const GeneratedCodeScope&) = delete;

    // Null when the code returned; after a fault, the faulting instruction's address (for a jump
    // or call to address 0, the return address on the stack, so a fault is never null). Nothing
    // is formatted or reported here. Unarmed, a fault goes to whatever handles it outside.
    const void* Call(const void* code, std::int32_t sampleCounter, void* dataArea) {
        return QmCallGeneratedCodeInFrame(code, sampleCounter, dataArea, &m_frame);
    }

private:
    static constexpr std::uint16_t CodeControlWord = 0x027F;  // 53-bit precision, exceptions masked
    static constexpr std::uint16_t X87ExceptionMasks = 0x003F;

    GeneratedCodeFrame m_frame;  // its mxcsr is the caller's too
    std::uint16_t m_callerControlWord = 0;
    bool m_armed = false;
};

// One unguarded call, as a scope of its own with the guard off would make it. Switching the
// state inside the trampoline saves a scope's call level and its frame setup.
inline void CallGeneratedCode(const void* code, std::int32_t sampleCounter, void* dataArea) {
    GeneratedCodeFrame frame;
    QmCallGeneratedCodeOnce(code, sampleCounter, dataArea, &frame);
}

}  // namespace qm
