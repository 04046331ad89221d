#pragma once
// The assembler texts of the poly-to-mono components, in parts: a head that runs the poly code
// for every voice area (when the code pointer is set) and collects the masked poly input of every
// area, a fold that makes every lane the result of all four (unpacked outputs only), a tail that
// stores it. rcx, the mono sample counter, reaches the poly code unchanged.
#include <string>

namespace PolyToMonoTexts {

inline const std::string kSumHead =
    "__const p_codeMem;__const p_nProcesses;__const p_dataMems;xorps xmm0,xmm0;push rbx;mov rbx,p_nProcesses;"
    "mov ebx,[rbx];cmp ebx,0;jz bypass_all_processing;push rdx;push rdi;mov rdi,p_dataMems;push rsi;"
    "mov rsi,p_codeMem;mov rsi,[rsi];cmp rsi,0;jz collect_loop;push rbx;call_loop:dec ebx;mov rdx,[rdi+rbx*8];"
    "call rsi;cmp ebx,0;jnz call_loop;pop rbx;xorps xmm0,xmm0;collect_loop:dec ebx;mov rdx,[rdi+rbx*8];"
    "xchg rbp,rdx;movaps xmm1,_CHANNEL_MASK_OFFSET;andps xmm1,inPoly;xchg rbp,rdx;addps xmm0,xmm1;cmp ebx,0;"
    "jnz collect_loop;pop rsi;pop rdi;pop rdx;";
inline const std::string kSumFold =
    "movaps xmm1,xmm0;movhlps xmm1,xmm1;movlhps xmm0,xmm0;addps xmm0,xmm1;movaps xmm1,xmm0;shufps xmm1,xmm1,57;"
    "addps xmm0,xmm1;";
inline const std::string kSumTail = "bypass_all_processing:movaps outMono,xmm0;pop rbx;";

// Lanes without a voice bring the reset value: the ordered compare of the mask with itself is true
// where the mask is 0 (a set mask reads as a NaN). The reset value is read into xmm3 before the
// data base moves to the voice areas, since it lives in the mono data.
inline std::string ExtremeHead(const char* resetBits, const char* combine) {
    return std::string("__const p_codeMem;__const p_nProcesses;__const p_dataMems;float reset=") + resetBits +
           ";movaps xmm0,reset;push rbx;mov rbx,p_nProcesses;mov ebx,[rbx];cmp ebx,0;jz bypass_all_processing;"
           "push rdx;push rdi;mov rdi,p_dataMems;push rsi;mov rsi,p_codeMem;mov rsi,[rsi];cmp rsi,0;"
           "jz collect_start;push rbx;call_loop:dec ebx;mov rdx,[rdi+rbx*8];call rsi;cmp ebx,0;jnz call_loop;"
           "pop rbx;collect_start:movaps xmm3,reset;movaps xmm0,xmm3;collect_loop:dec ebx;mov rdx,[rdi+rbx*8];"
           "xchg rbp,rdx;movaps xmm1,_CHANNEL_MASK_OFFSET;movaps xmm2,xmm1;cmpps xmm2,xmm2,7;andps xmm2,xmm3;"
           "andps xmm1,inPoly;orps xmm1,xmm2;xchg rbp,rdx;" +
           combine + " xmm0,xmm1;cmp ebx,0;jnz collect_loop;pop rsi;pop rdi;pop rdx;";
}
inline std::string ExtremeFold(const char* combine) {
    const std::string op(combine);
    return "movaps xmm1,xmm0;movhlps xmm1,xmm1;movlhps xmm0,xmm0;" + op + " xmm0,xmm1;movaps xmm1,xmm0;" +
           "shufps xmm1,xmm1,57;" + op + " xmm0,xmm1;";
}
inline const char* const kNegativeInfinity = "0xff800000";
inline const char* const kPositiveInfinity = "0x7f800000";

inline const std::string kHopHead =
    "__const p_codeMem;__const p_nProcesses;__const p_dataMems;__const p_hopSamples;push rdx;push rbx;"
    "mov rbx,p_nProcesses;mov ebx,[rbx];push rdi;mov rdi,p_dataMems;push rsi;mov rsi,p_codeMem;mov rsi,[rsi];"
    "cmp rsi,0;jz bypass_calls;cmp ebx,0;jz bypass_calls;push rbx;call_loop:dec ebx;mov rdx,[rdi+rbx*8];"
    "call rsi;cmp ebx,0;jnz call_loop;pop rbx;bypass_calls:mov rsi,p_hopSamples;test [rsi],ecx;jnz hop;"
    "xorps xmm0,xmm0;collect_loop:cmp ebx,0;jz bypass_collect;dec ebx;mov rdx,[rdi+rbx*8];xchg rbp,rdx;"
    "movaps xmm1,_CHANNEL_MASK_OFFSET;andps xmm1,inPoly;xchg rbp,rdx;addps xmm0,xmm1;jmp collect_loop;"
    "bypass_collect:";
inline const std::string kHopTail = "movaps outMono,xmm0;hop:pop rsi;pop rdi;pop rbx;pop rdx;";

// The selector is compared unsigned, so a negative one (and a NaN, which converts to the most
// negative int) lands outside the table like one at or above the count.
inline const std::string kSelective =
    "__const p_codeMem;__const p_nProcesses;__const p_dataMems;xorps xmm0,xmm0;push rbx;mov rbx,p_nProcesses;"
    "mov ebx,[rbx];cmp ebx,0;jz bypass_all_processing;push rdx;push rdi;mov rdi,p_dataMems;push rsi;"
    "mov rsi,p_codeMem;mov rsi,[rsi];cmp rsi,0;jz collect_output;push rbx;call_loop:dec ebx;"
    "mov rdx,[rdi+rbx*8];call rsi;cmp ebx,0;jnz call_loop;pop rbx;xorps xmm0,xmm0;collect_output:push rax;"
    "cvtss2si eax,inSelect;cmp eax,ebx;jae bypass_select;mov rdx,[rdi+rax*8];xchg rbp,rdx;"
    "movaps xmm0,_CHANNEL_MASK_OFFSET;andps xmm0,inPoly;xchg rbp,rdx;bypass_select:pop rax;pop rsi;pop rdi;"
    "pop rdx;bypass_all_processing:movaps outMono,xmm0;pop rbx;";

}  // namespace PolyToMonoTexts
