#include "platform/GeneratedCodeCall.h"

// System V arguments: rdi = code, esi = sample counter, rdx = data area. The frame keeps rsp
// 16-byte aligned at the call and leaves the 32-byte home area the Windows convention expects.
// Frame below the saved registers: [rsp] home area, [rsp+32] xmm6..xmm15, [rsp+192] x87 control
// word, [rsp+194] control word for the code, [rsp+196] MXCSR.
extern "C" void QmEnterGeneratedCode(const void* code, std::int32_t sampleCounter, void* dataArea);

asm(R"(
    .text
    .p2align 4
    .globl QmEnterGeneratedCode
    .hidden QmEnterGeneratedCode
    .type QmEnterGeneratedCode, @function
QmEnterGeneratedCode:
    .intel_syntax noprefix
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
    movdqu [rsp+32], xmm6
    movdqu [rsp+48], xmm7
    movdqu [rsp+64], xmm8
    movdqu [rsp+80], xmm9
    movdqu [rsp+96], xmm10
    movdqu [rsp+112], xmm11
    movdqu [rsp+128], xmm12
    movdqu [rsp+144], xmm13
    movdqu [rsp+160], xmm14
    movdqu [rsp+176], xmm15
    fnstcw [rsp+192]
    stmxcsr [rsp+196]
    mov word ptr [rsp+194], 0x027F
    fldcw [rsp+194]
    mov rax, rdi
    mov ecx, esi
    call rax
    fninit
    fldcw [rsp+192]
    ldmxcsr [rsp+196]
    movdqu xmm6, [rsp+32]
    movdqu xmm7, [rsp+48]
    movdqu xmm8, [rsp+64]
    movdqu xmm9, [rsp+80]
    movdqu xmm10, [rsp+96]
    movdqu xmm11, [rsp+112]
    movdqu xmm12, [rsp+128]
    movdqu xmm13, [rsp+144]
    movdqu xmm14, [rsp+160]
    movdqu xmm15, [rsp+176]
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
    .att_syntax prefix
    .size QmEnterGeneratedCode, .-QmEnterGeneratedCode
)");

namespace qm {

void CallGeneratedCode(const void* code, std::int32_t sampleCounter, void* dataArea) {
    QmEnterGeneratedCode(code, sampleCounter, dataArea);
}

}  // namespace qm
