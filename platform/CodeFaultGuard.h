#pragma once
// Runs generated code so that a processor fault inside it (or inside what it calls) ends the call
// instead of the process: SIGSEGV, SIGBUS, SIGFPE and SIGILL are caught on an alternate stack and
// execution resumes behind the call on the faulting thread. Signals outside a guarded call go to
// the handler that was installed before.
#include <cstdint>

namespace qm {

// What the trampoline and the fault handler share for the calls of one scope. The field order is
// known to the trampoline's assembler text.
struct GeneratedCodeFrame {
    void* resumeStack = nullptr;         // the trampoline's stack pointer while code runs, else null
    const void* faultAddress = nullptr;  // written by the fault handler
    std::uint32_t mxcsr = 0;             // the state the code runs with, loaded again after a trap
    std::uint16_t x87ControlWord = 0;
    // Set by the entry of a single call, whose two words above are the caller's: the code runs at
    // 53-bit precision all the same, and the trampoline loads them back when the call ends.
    bool singleCall = false;
    GeneratedCodeFrame* outer = nullptr;  // the guarded frame this one is nested in
};

// The guarded frames of one thread, innermost first; a fault while one of them is inside a call
// resumes behind the innermost such call.
struct FaultGuardThread {
    GeneratedCodeFrame* volatile innermost = nullptr;
    bool prepared = false;
};
extern thread_local constinit FaultGuardThread CurrentFaultGuardThread;

// Installs the handlers once per process and an alternate signal stack once per thread.
void PrepareFaultGuardThread();
// After a library installed handlers of its own for the guarded signals: the guard's handlers come
// first again, and the library's become the ones a signal outside a guarded call goes to.
void RearmFaultGuardHandlers();

// A guarded scope registers its frame for its lifetime; frames end in the reverse order they
// began.
inline void ArmFaultGuard(GeneratedCodeFrame& frame) {
    FaultGuardThread& thread = CurrentFaultGuardThread;
    if (!thread.prepared) PrepareFaultGuardThread();
    frame.outer = thread.innermost;
    thread.innermost = &frame;
}
inline void DisarmFaultGuard(GeneratedCodeFrame& frame) { CurrentFaultGuardThread.innermost = frame.outer; }

// One guarded call in a scope of its own. Null when the code returned normally, else the address
// of the faulting instruction (for a jump or call to address 0, the return address on the stack,
// so a fault is never null). The caller's x87 control word and MXCSR are restored after a fault
// too. Nothing is written or formatted inside the signal handler; the caller reports the fault.
const void* CallGeneratedCodeGuarded(const void* code, std::int32_t sampleCounter, void* dataArea);

}  // namespace qm
