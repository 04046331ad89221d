#pragma once
// Runs generated code so that a processor fault inside it (or inside what it calls) ends the call
// instead of the process: SIGSEGV, SIGBUS, SIGFPE and SIGILL are caught on an alternate stack and
// execution resumes behind the call on the faulting thread. Signals outside a guarded call go to
// the handler that was installed before.
#include <cstdint>

namespace qm {

// Null when the code returned normally, else the address of the faulting instruction (for a jump
// or call to address 0, the return address on the stack, so a fault is never null). The caller's
// x87 control word and MXCSR are restored after a fault too. Nothing is written or formatted
// inside the signal handler; the caller reports the fault.
const void* CallGeneratedCodeGuarded(const void* code, std::int32_t sampleCounter, void* dataArea);

}  // namespace qm
