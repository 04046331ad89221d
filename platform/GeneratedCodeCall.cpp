#include "platform/GeneratedCodeCall.h"

#include <cstddef>

static_assert(offsetof(qm::GeneratedCodeFrame, resumeStack) == 0);
static_assert(offsetof(qm::GeneratedCodeFrame, faultAddress) == 8);
static_assert(offsetof(qm::GeneratedCodeFrame, mxcsr) == 16);
static_assert(offsetof(qm::GeneratedCodeFrame, x87ControlWord) == 20);
static_assert(offsetof(qm::GeneratedCodeFrame, singleCall) == 22);

// System V arguments: rdi = code, esi = sample counter, rdx = data area, rcx = frame. The frame
// keeps rsp 16-byte aligned at the call and leaves the 32-byte home area the Windows convention
// expects. Below the saved registers: [rsp] home area, [rsp+32] xmm6..xmm15, [rsp+192] the frame.
// The frame's resumeStack holds rsp exactly while the code runs; the fault handler continues at
// QmResumeGeneratedCodeAfterFault on that stack, which unwinds like a normal return.
// The caller gets the upward string direction its convention promises, whatever the code set: the
// flag is read and cleared only when set, since cld costs twice the read on some processors.
// Eight ffree empty the x87 stack the code may have left full (emms does the same at twice their
// cost). They are still inside the guarded call, because the first raises a pending x87 exception
// that the code unmasked and left behind; reading the status word first would cost as much as the
// rest of the call.
// A single call enters at QmCallGeneratedCodeOnce, which keeps the caller's words in the frame;
// after the ffree they come back, the exceptions the caller's word unmasks cleared first. The
// convention's default word comes back from a constant, so that loading it does not wait for its
// read at the start, which itself waits for the load of the call before. After a fault the resume
// path loads the frame's words, the caller's.
asm(R"(
    .text
    .p2align 4
    .globl QmCallGeneratedCodeInFrame
    .hidden QmCallGeneratedCodeInFrame
    .type QmCallGeneratedCodeInFrame, @function
    .globl QmResumeGeneratedCodeAfterFault
    .hidden QmResumeGeneratedCodeAfterFault
    .type QmResumeGeneratedCodeAfterFault, @function
    .globl QmGeneratedCodeX87Cleanup
    .hidden QmGeneratedCodeX87Cleanup
    .globl QmCallGeneratedCodeOnce
    .hidden QmCallGeneratedCodeOnce
    .type QmCallGeneratedCodeOnce, @function
    .intel_syntax noprefix
QmCallGeneratedCodeOnce:
    fnstcw word ptr [rcx+20]
    stmxcsr dword ptr [rcx+16]
    mov byte ptr [rcx+22], 1
    fldcw word ptr [rip+.Lcode_control_word]
    jmp QmCallGeneratedCodeInFrame
    .size QmCallGeneratedCodeOnce, .-QmCallGeneratedCodeOnce
    .p2align 4
QmCallGeneratedCodeInFrame:
    push rbp
    mov rbp, rsp
    push rbx
    push rsi
    push rdi
    push r12
    push r13
    push r14
    push r15
    sub rsp, 200
    movaps [rsp+32], xmm6
    movaps [rsp+48], xmm7
    movaps [rsp+64], xmm8
    movaps [rsp+80], xmm9
    movaps [rsp+96], xmm10
    movaps [rsp+112], xmm11
    movaps [rsp+128], xmm12
    movaps [rsp+144], xmm13
    movaps [rsp+160], xmm14
    movaps [rsp+176], xmm15
    mov [rsp+192], rcx
    mov rax, rdi
    mov [rcx], rsp
    mov ecx, esi
    call rax
    pushfq
    pop rax
    test ah, 4
    jz .Ldirection_up
    cld
.Ldirection_up:
    mov rcx, [rsp+192]
QmGeneratedCodeX87Cleanup:
    ffree st(0)
    ffree st(1)
    ffree st(2)
    ffree st(3)
    ffree st(4)
    ffree st(5)
    ffree st(6)
    ffree st(7)
    mov qword ptr [rcx], 0
    xor eax, eax
    cmp byte ptr [rcx+22], 0
    jne .Lsingle_call_state
.Lrestore_registers:
    movaps xmm6, [rsp+32]
    movaps xmm7, [rsp+48]
    movaps xmm8, [rsp+64]
    movaps xmm9, [rsp+80]
    movaps xmm10, [rsp+96]
    movaps xmm11, [rsp+112]
    movaps xmm12, [rsp+128]
    movaps xmm13, [rsp+144]
    movaps xmm14, [rsp+160]
    movaps xmm15, [rsp+176]
    add rsp, 200
    pop r15
    pop r14
    pop r13
    pop r12
    pop rdi
    pop rsi
    pop rbx
    pop rbp
    ret
.Lsingle_call_state:
    movzx edx, word ptr [rcx+20]
    cmp edx, 0x037F
    jne .Lother_control_word
    fldcw word ptr [rip+.Ldefault_control_word]
.Lsingle_call_mxcsr:
    stmxcsr dword ptr [rsp+24]
    mov edx, [rsp+24]
    cmp edx, [rcx+16]
    je .Lrestore_registers
    ldmxcsr dword ptr [rcx+16]
    jmp .Lrestore_registers
.Lother_control_word:
    not edx
    test dl, 0x3F
    jz .Lcaller_masks_all
    fnclex
.Lcaller_masks_all:
    fldcw word ptr [rcx+20]
    jmp .Lsingle_call_mxcsr
    .size QmCallGeneratedCodeInFrame, .-QmCallGeneratedCodeInFrame
QmResumeGeneratedCodeAfterFault:
    cld
    mov rcx, [rsp+192]
    mov qword ptr [rcx], 0
    fnclex
    emms
    fldcw word ptr [rcx+20]
    ldmxcsr dword ptr [rcx+16]
    mov rax, [rcx+8]
    jmp .Lrestore_registers
    .size QmResumeGeneratedCodeAfterFault, .-QmResumeGeneratedCodeAfterFault
    .pushsection .rodata
    .p2align 1
.Lcode_control_word:
    .word 0x027F
.Ldefault_control_word:
    .word 0x037F
    .popsection
    .att_syntax prefix
)");

