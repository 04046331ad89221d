// Every form of the instruction table, assembled once and read back by an independent decoder
// (capstone): the assembler's own table must not be the only judge of its bytes. The expected
// texts are the instructions the forms stand for, written in the decoder's Intel notation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asm/AsmInstructionTable.h"
#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "support/CapturingMessageSink.h"
#include "support/ReferenceDecoder.h"

namespace {

// One text to assemble and the instruction it must decode to. The decode test uses mode, text and
// expected; the coverage test uses mnemonic and form. The form number is written by hand and not
// derived from the text, so inserting or moving a form in the instruction table means renumbering
// the rows of that mnemonic here.
struct DecoderCase {
    std::string mnemonic;
    int form;  // index of the form among the mnemonic's forms, in the order tried
    std::int32_t mode;
    std::string text;
    std::string expected;
};

constexpr std::int32_t k64 = AsmTargetX86_64;
constexpr std::int32_t k32 = AsmTargetX86_32;

using qm::test::Decode;

// Rows for the integer and control-flow instructions: a literal list for the irregular ones, then
// loops for families that share their forms. In 64-bit mode a base written as ebx decodes as rbx,
// because addresses default to 64 bits there and no address-size prefix is emitted. In 32-bit mode
// the reverse happens: rcx decodes as ecx, since no REX prefix exists to widen it.
std::vector<DecoderCase> GeneralPurposeCases() {
    // A number given to call or jmp is the displacement from the end of the instruction, not a
    // target. The decoded target for "call 16;" is therefore 5 bytes of instruction plus 16, which
    // is 21 or 0x15, and "call f; f:" has displacement 0 and decodes to 5. "mov cl, esi;" reads dh
    // because byte register number 6 without a REX prefix is dh, and "[16]" with no register is
    // relative to rip in 64-bit mode.
    std::vector<DecoderCase> cases = {
        {"cmp", 0, k64, "cmp [ebx+8], 7;", "cmp dword ptr [rbx + 8], 7"},
        {"cmp", 1, k64, "cmp ecx, [ebx+8];", "cmp ecx, dword ptr [rbx + 8]"},
        {"cmp", 2, k64, "cmp [ebx+8], ecx;", "cmp dword ptr [rbx + 8], ecx"},
        {"cmp", 3, k64, "cmp rax, 5;", "cmp rax, 5"},
        {"cmp", 0, k64, "cmp [esi+ecx*8], 5;", "cmp dword ptr [rsi + rcx*8], 5"},
        {"cmp", 4, k64, "cmp rax, rbx;", "cmp rax, rbx"},
        {"cmp", 5, k64, "cmp [ebx+8], rcx;", "cmp qword ptr [rbx + 8], rcx"},
        {"cmp", 6, k32, "cmp rax, 5;", "cmp eax, 5"},
        {"cmp", 7, k32, "cmp rax, [ebx+8];", "cmp eax, dword ptr [ebx + 8]"},
        {"cmp", 8, k32, "cmp [ebx+8], rcx;", "cmp dword ptr [ebx + 8], ecx"},
        {"test", 0, k64, "test [ebx+8], 256;", "test dword ptr [rbx + 8], 0x100"},
        {"test", 1, k64, "test ecx, edx;", "test ecx, edx"},
        {"xchg", 0, k64, "xchg ecx, [ebx+8];", "xchg dword ptr [rbx + 8], ecx"},
        {"xchg", 1, k64, "xchg [ebx+8], ecx;", "xchg dword ptr [rbx + 8], ecx"},
        {"xchg", 2, k64, "xchg rcx, [ebx+8];", "xchg qword ptr [rbx + 8], rcx"},
        {"xchg", 3, k64, "xchg [ebx+8], rcx;", "xchg qword ptr [rbx + 8], rcx"},
        {"mov", 0, k64, "mov cl, [ebx+8];", "mov cl, byte ptr [rbx + 8]"},
        {"mov", 0, k64, "mov cl, esi;", "mov cl, dh"},
        {"mov", 1, k64, "mov [ebx+8], cl;", "mov byte ptr [rbx + 8], cl"},
        {"mov", 2, k64, "mov [ebx+8], 7;", "mov dword ptr [rbx + 8], 7"},
        {"mov", 3, k64, "mov ecx, [ebx+8];", "mov ecx, dword ptr [rbx + 8]"},
        {"mov", 3, k64, "mov ecx, [esp+8];", "mov ecx, dword ptr [rsp + 8]"},
        {"mov", 3, k64, "mov ecx, [4*esi+ebp-4];", "mov ecx, dword ptr [rbp + rsi*4 - 4]"},
        {"mov", 3, k64, "mov ecx, [16];", "mov ecx, dword ptr [rip + 0x10]"},
        {"mov", 4, k64, "mov [ebx+8], ecx;", "mov dword ptr [rbx + 8], ecx"},
        {"mov", 5, k64, "mov rdx, 0x123456789ABC;", "movabs rdx, 0x123456789abc"},
        {"mov", 6, k64, "mov rcx, [ebx+8];", "mov rcx, qword ptr [rbx + 8]"},
        {"mov", 7, k64, "mov [ebx+8], rcx;", "mov qword ptr [rbx + 8], rcx"},
        {"mov", 8, k32, "mov rax, 5;", "mov eax, 5"},
        {"mov", 9, k32, "mov rcx, [ebx+8];", "mov ecx, dword ptr [ebx + 8]"},
        {"mov", 10, k32, "mov [ebx+8], rcx;", "mov dword ptr [ebx + 8], ecx"},
        {"movzx", 0, k64, "movzx [ebx+8], 7;", "mov qword ptr [rbx + 8], 7"},
        {"movzx", 0, k64, "movzx rax, -7;", "mov rax, -7"},
        {"movsxd", 0, k64, "movsxd rax, [ebx+8];", "movsxd rax, dword ptr [rbx + 8]"},
        {"inc", 0, k64, "inc [ebx+8];", "inc dword ptr [rbx + 8]"},
        {"dec", 0, k64, "dec ecx;", "dec ecx"},
        {"mul", 0, k64, "mul ecx;", "mul ecx"},
        {"idiv", 0, k64, "idiv [ebx+8];", "idiv dword ptr [rbx + 8]"},
        {"imul", 0, k64, "imul [ebx+8];", "imul dword ptr [rbx + 8]"},
        {"imul", 1, k64, "imul ecx, 3;", "imul ecx, ecx, 3"},
        {"imul", 2, k64, "imul ecx, [ebx+8];", "imul ecx, dword ptr [rbx + 8]"},
        {"imul", 3, k64, "imul ecx, [ebx+8], 100;", "imul ecx, dword ptr [rbx + 8], 0x64"},
        {"cdq", 0, k64, "cdq;", "cdq"},
        {"ret", 0, k64, "ret;", "ret"},
        {"rdtsc", 0, k64, "rdtsc;", "rdtsc"},
        {"push", 0, k64, "push 5;", "push 5"},
        {"push", 1, k64, "push esi;", "push rsi"},
        {"push", 1, k64, "push [ebx+8];", "push qword ptr [rbx + 8]"},
        {"pop", 0, k64, "pop edi;", "pop rdi"},
        {"pop", 0, k64, "pop [ebx+8];", "pop qword ptr [rbx + 8]"},
        {"call", 0, k64, "call f; f:", "call 5"},
        {"call", 1, k64, "call 16;", "call 0x15"},
        {"call", 2, k64, "call rax;", "call rax"},
        {"call", 2, k64, "call [ebx+8];", "call qword ptr [rbx + 8]"},
        {"jmp", 0, k64, "l: jmp l;", "jmp 0"},
        {"jmp", 1, k64, "jmp 16;", "jmp 0x15"},
        {"jmp", 2, k64, "jmp eax;", "jmp rax"},
        {"jmp", 2, k64, "jmp [esi+ecx*4+16];", "jmp qword ptr [rsi + rcx*4 + 0x10]"},
    };

    const std::pair<const char*, const char*> arithmetic[] = {
        {"add", "add"}, {"or", "or"}, {"and", "and"}, {"sub", "sub"}, {"xor", "xor"}};
    // All five mnemonics have the same three forms: immediate into register or memory, register or
    // memory into register, and register into memory. A pair of registers would fit the last two,
    // and it is listed under form 1 because forms are tried in order and that one comes first.
    for (const auto& [name, decoded] : arithmetic) {
        const std::string n = name, d = decoded;
        cases.push_back({n, 0, k64, n + " [esi+ecx*4+16], 1000;", d + " dword ptr [rsi + rcx*4 + 0x10], 0x3e8"});
        cases.push_back({n, 0, k64, n + " eax, 5;", d + " eax, 5"});
        cases.push_back({n, 1, k64, n + " ecx, [ebx+8];", d + " ecx, dword ptr [rbx + 8]"});
        cases.push_back({n, 1, k64, n + " ecx, edx;", d + " ecx, edx"});
        cases.push_back({n, 2, k64, n + " [ebx-8], edx;", d + " dword ptr [rbx - 8], edx"});
    }

    // sal and shl are two names for one encoding, so the decoder reports shl for both and the
    // expected name has to be kept apart from the written one.
    const std::pair<const char*, const char*> shifts[] = {{"shl", "shl"}, {"sal", "shl"}, {"shr", "shr"}, {"sar", "sar"}};
    for (const auto& [name, decoded] : shifts) {
        const std::string n = name, d = decoded;
        cases.push_back({n, 0, k64, n + " [ebx+8], 3;", d + " dword ptr [rbx + 8], 3"});
        cases.push_back({n, 0, k64, n + " ecx, 0x1F;", d + " ecx, 0x1f"});
        // Form 1 takes its count from cl; the count register is part of the opcode, and the
        // decoder still prints it.
        cases.push_back({n, 1, k64, n + " ecx, cl;", d + " ecx, cl"});
    }

    // Condition suffixes the language accepts, with the decoder's name of the condition.
    const std::pair<const char*, const char*> conditions[] = {
        {"o", "o"},   {"no", "no"}, {"b", "b"},   {"c", "b"},    {"nae", "b"}, {"ae", "ae"}, {"nb", "ae"},
        {"nc", "ae"}, {"e", "e"},   {"z", "e"},   {"ne", "ne"},  {"nz", "ne"}, {"be", "be"}, {"na", "be"},
        {"a", "a"},   {"nbe", "a"}, {"s", "s"},   {"ns", "ns"},  {"p", "p"},   {"np", "np"}, {"l", "l"},
        {"nge", "l"}, {"ge", "ge"}, {"nl", "ge"}, {"le", "le"},  {"ng", "le"}, {"g", "g"},   {"nle", "g"}};
    // A near conditional jump takes 6 bytes, two of opcode and four of displacement. A label
    // placed right behind it gives displacement 0 and target 6, while the number 16 gives 16 + 6 =
    // 22, printed as 0x16. Aliases such as c and nae share one condition code, so they decode to
    // the same name, b.
    for (const auto& [suffix, decoded] : conditions) {
        const std::string j = std::string("j") + suffix, dj = std::string("j") + decoded;
        cases.push_back({j, 0, k64, j + " l; l:", dj + " 6"});
        cases.push_back({j, 1, k64, j + " 16;", dj + " 0x16"});
    }
    // The moves need a list of their own because they also accept pe and po, which decode as p and
    // np. The jump list cannot simply borrow these two: the coverage test refuses a case for which
    // the table has no row.
    const std::pair<const char*, const char*> moveConditions[] = {
        {"o", "o"},   {"no", "no"}, {"b", "b"},   {"c", "b"},   {"nae", "b"}, {"ae", "ae"}, {"nb", "ae"},
        {"nc", "ae"}, {"e", "e"},   {"z", "e"},   {"ne", "ne"}, {"nz", "ne"}, {"be", "be"}, {"na", "be"},
        {"a", "a"},   {"nbe", "a"}, {"s", "s"},   {"ns", "ns"}, {"p", "p"},   {"pe", "p"},  {"np", "np"},
        {"po", "np"}, {"l", "l"},   {"nge", "l"}, {"ge", "ge"}, {"nl", "ge"}, {"le", "le"}, {"ng", "le"},
        {"g", "g"},   {"nle", "g"}};
    for (const auto& [suffix, decoded] : moveConditions) {
        const std::string c = std::string("cmov") + suffix, dc = std::string("cmov") + decoded;
        // Both the memory source and the register source go through the single form 0, so one row
        // of the table is exercised with two kinds of ModRM byte.
        cases.push_back({c, 0, k64, c + " ecx, [ebx+8];", dc + " ecx, dword ptr [rbx + 8]"});
        cases.push_back({c, 0, k64, c + " edi, eax;", dc + " edi, eax"});
    }
    return cases;
}

// SSE and SSE2: each form with registers and with a memory operand where it has one.
std::vector<DecoderCase> SseCases() {
    struct Packed {
        const char* name;
        const char* decoded;
        // The decoder's size of the memory operand; it names the scalar compares' m32 and m64
        // operands "xmmword" too.
        const char* memorySize;
    };
    // Instructions of the shape "register, register or memory", where form 0 covers both sources.
    // The decoded name differs from the written one for the scalar compares, for example comis
    // decodes as comiss. For the moves these rows are the loads, and for pslld, psrld and psrad
    // the shifts by a register count; their form 1 rows are added further down.
    const Packed packed[] = {
        {"addps", "addps", "xmmword"},        {"addpd", "addpd", "xmmword"},       {"mulps", "mulps", "xmmword"},
        {"mulpd", "mulpd", "xmmword"},        {"subps", "subps", "xmmword"},       {"subpd", "subpd", "xmmword"},
        {"minps", "minps", "xmmword"},        {"minpd", "minpd", "xmmword"},       {"divps", "divps", "xmmword"},
        {"divpd", "divpd", "xmmword"},        {"maxps", "maxps", "xmmword"},       {"maxpd", "maxpd", "xmmword"},
        {"sqrtps", "sqrtps", "xmmword"},      {"sqrtpd", "sqrtpd", "xmmword"},     {"andps", "andps", "xmmword"},
        {"andpd", "andpd", "xmmword"},        {"andnps", "andnps", "xmmword"},     {"andnpd", "andnpd", "xmmword"},
        {"orps", "orps", "xmmword"},          {"orpd", "orpd", "xmmword"},         {"xorps", "xorps", "xmmword"},
        {"xorpd", "xorpd", "xmmword"},        {"comis", "comiss", "xmmword"},      {"comid", "comisd", "xmmword"},
        {"ucomis", "ucomiss", "dword"},       {"ucomid", "ucomisd", "qword"},      {"rcpps", "rcpps", "xmmword"},
        {"unpcklps", "unpcklps", "xmmword"},  {"unpckhps", "unpckhps", "xmmword"}, {"paddd", "paddd", "xmmword"},
        {"psubd", "psubd", "xmmword"},        {"pand", "pand", "xmmword"},         {"pandn", "pandn", "xmmword"},
        {"por", "por", "xmmword"},            {"pxor", "pxor", "xmmword"},         {"pcmpeqd", "pcmpeqd", "xmmword"},
        {"pcmpgtd", "pcmpgtd", "xmmword"},    {"pmuludq", "pmuludq", "xmmword"},   {"cvtdq2ps", "cvtdq2ps", "xmmword"},
        {"cvtdq2pd", "cvtdq2pd", "qword"},    {"cvtps2pd", "cvtps2pd", "qword"},   {"cvtpd2ps", "cvtpd2ps", "xmmword"},
        {"cvtps2dq", "cvtps2dq", "xmmword"},  {"cvttps2dq", "cvttps2dq", "xmmword"}, {"cvtpd2dq", "cvtpd2dq", "xmmword"},
        {"cvttpd2dq", "cvttpd2dq", "xmmword"}, {"cvtss2sd", "cvtss2sd", "dword"},  {"cvtsd2ss", "cvtsd2ss", "qword"},
        {"pslld", "pslld", "xmmword"},        {"psrld", "psrld", "xmmword"},       {"psrad", "psrad", "xmmword"},
        {"movaps", "movaps", "xmmword"},      {"movapd", "movapd", "xmmword"},     {"movups", "movups", "xmmword"},
        {"movupd", "movupd", "xmmword"},      {"movss", "movss", "dword"},         {"movsd", "movsd", "qword"},
    };
    std::vector<DecoderCase> cases;
    for (const Packed& p : packed) {
        const std::string n = p.name, d = p.decoded;
        cases.push_back({n, 0, k64, n + " xmm1, xmm2;", d + " xmm1, xmm2"});
        // Base, scaled index and displacement together make the assembler write a ModRM byte, a
        // SIB byte and a displacement behind the opcode. The highest register, xmm7, fills all
        // three bits of the register field.
        cases.push_back({n, 0, k64, n + " xmm7, [esi+ecx*4+16];",
                         d + " xmm7, " + p.memorySize + " ptr [rsi + rcx*4 + 0x10]"});
    }

    // Predicates fixed by the mnemonic; the decoder names the predicate in its mnemonic.
    const char* const predicateNames[] = {"eq", "lt", "le", "unord", "neq", "nlt", "nle", "ord"};
    // Maps each infix to the immediate byte it implies, which then indexes predicateNames. gte and
    // gt are aliases of nlt and nle: cmpgteps carries predicate 5 and so decodes as cmpnltps, and
    // cmpgtps carries 6 and decodes as cmpnleps.
    const std::pair<const char*, int> fixed[] = {{"eq", 0},  {"lt", 1},  {"le", 2},  {"unord", 3}, {"neq", 4},
                                                 {"nlt", 5}, {"gte", 5}, {"nle", 6}, {"gt", 6},    {"ord", 7}};
    for (const auto& [infix, predicate] : fixed) {
        for (const char* type : {"ps", "pd"}) {
            const std::string n = std::string("cmp") + infix + type;
            const std::string d = std::string("cmp") + predicateNames[predicate] + type;
            cases.push_back({n, 0, k64, n + " xmm0, xmm1;", d + " xmm0, xmm1"});
            cases.push_back({n, 0, k64, n + " xmm2, [ebx+8];", d + " xmm2, xmmword ptr [rbx + 8]"});
        }
    }
    for (const char* type : {"ps", "pd"}) {
        const std::string n = std::string("cmp") + type;
        // Here the predicate is written as a third operand. The decoder folds it into the mnemonic
        // and drops the operand, so "cmpps xmm2, xmm3, 6;" comes back as "cmpnleps xmm2, xmm3".
        // The loop runs through 0 to 7, the whole range of the three-bit predicate.
        for (int predicate = 0; predicate < 8; ++predicate) {
            const std::string d = std::string("cmp") + predicateNames[predicate] + type;
            cases.push_back({n, 0, k64, n + " xmm2, xmm3, " + std::to_string(predicate) + ";", d + " xmm2, xmm3"});
        }
        // The same form with a memory source and a hex predicate; 4 selects neq.
        cases.push_back({n, 0, k64, n + " xmm2, [ebx+8], 0x4;", std::string("cmpneq") + type + " xmm2, xmmword ptr [rbx + 8]"});
    }

    const std::pair<const char*, const char*> conversions[] = {
        {"cvtsi2ss", "cvtsi2ss"}, {"cvtsi2sd", "cvtsi2sd"}};
    for (const auto& [name, decoded] : conversions) {
        const std::string n = name, d = decoded;
        cases.push_back({n, 0, k64, n + " xmm3, edx;", d + " xmm3, edx"});
        // The source is a 32-bit integer for both conversions, so the memory operand is a dword
        // even when the result is a double.
        cases.push_back({n, 0, k64, n + " xmm3, [ebx+8];", d + " xmm3, dword ptr [rbx + 8]"});
    }
    // The size belongs to the floating-point source, not to the result: dword for a single, qword
    // for a double. The destination stays the 32-bit ecx in either case.
    const std::pair<const char*, const char*> toInteger[] = {
        {"cvtss2si", "dword"}, {"cvttss2si", "dword"}, {"cvtsd2si", "qword"}, {"cvttsd2si", "qword"}};
    for (const auto& [name, size] : toInteger) {
        const std::string n = name;
        cases.push_back({n, 0, k64, n + " ecx, xmm6;", n + " ecx, xmm6"});
        cases.push_back({n, 0, k64, n + " ecx, [ebx+8];", n + " ecx, " + size + " ptr [rbx + 8]"});
    }
    // Form 1 of the shifts has an immediate count instead of an xmm register. The count 31 comes
    // back as 0x1f, as the decoder prints numbers above 9 in hex throughout these expected texts.
    for (const char* shift : {"pslld", "psrld", "psrad"}) {
        const std::string n = shift;
        cases.push_back({n, 1, k64, n + " xmm5, 31;", n + " xmm5, 0x1f"});
    }
    for (const char* shuffle : {"shufps", "shufpd"}) {
        const std::string n = shuffle;
        cases.push_back({n, 0, k64, n + " xmm1, xmm2, 0x1B;", n + " xmm1, xmm2, 0x1b"});
        cases.push_back({n, 0, k64, n + " xmm1, [ebx+8], 3;", n + " xmm1, xmmword ptr [rbx + 8], 3"});
    }
    // Form 1 of the moves stores a register to memory. Only a memory destination is tried here,
    // since a register pair is already taken by form 0, the load.
    const std::pair<const char*, const char*> stores[] = {
        {"movaps", "xmmword"}, {"movapd", "xmmword"}, {"movups", "xmmword"},
        {"movupd", "xmmword"}, {"movss", "dword"},    {"movsd", "qword"}};
    for (const auto& [name, size] : stores) {
        const std::string n = name;
        cases.push_back({n, 1, k64, n + " [ebx+8], xmm4;", n + " " + size + " ptr [rbx + 8], xmm4"});
    }
    // These moves transfer one 8-byte half, so the operand is a qword, and they have no
    // register-to-register case. With two registers the same opcodes mean movhlps and movlhps,
    // which have their own rows below.
    for (const char* half : {"movlps", "movlpd", "movhps", "movhpd"}) {
        const std::string n = half;
        cases.push_back({n, 0, k64, n + " xmm1, [ebx+8];", n + " xmm1, qword ptr [rbx + 8]"});
        cases.push_back({n, 1, k64, n + " [ebx+8], xmm1;", n + " qword ptr [rbx + 8], xmm1"});
    }
    // Form 0 moves into the xmm register and form 1 out of it. Each is tried with a general
    // register and with memory, since the 32-bit side may be either.
    cases.push_back({"movd", 0, k64, "movd xmm2, ecx;", "movd xmm2, ecx"});
    cases.push_back({"movd", 0, k64, "movd xmm2, [ebx+8];", "movd xmm2, dword ptr [rbx + 8]"});
    cases.push_back({"movd", 1, k64, "movd eax, xmm5;", "movd eax, xmm5"});
    cases.push_back({"movd", 1, k64, "movd [ebx+8], xmm5;", "movd dword ptr [rbx + 8], xmm5"});
    cases.push_back({"movhlps", 0, k64, "movhlps xmm0, xmm7;", "movhlps xmm0, xmm7"});
    cases.push_back({"movlhps", 0, k64, "movlhps xmm0, xmm7;", "movlhps xmm0, xmm7"});
    return cases;
}

// x87: register forms for several indices, memory forms with their operand size.
std::vector<DecoderCase> X87Cases() {
    std::vector<DecoderCase> cases;
    struct Arithmetic {
        const char* name;
        const char* popped;    // what the no-operand form assembles to
        const char* toStI;     // the decoder's name of OP st(i), st(0)
    };
    // The no-operand form pops: "fadd;" must decode as faddp st(1), not as a plain fadd. The
    // popped name therefore stands beside the ordinary one in every row.
    const Arithmetic arithmetic[] = {{"fadd", "faddp", "fadd"},   {"fmul", "fmulp", "fmul"},
                                     {"fsub", "fsubp", "fsub"},   {"fsubr", "fsubrp", "fsubr"},
                                     {"fdiv", "fdivp", "fdiv"},   {"fdivr", "fdivrp", "fdivr"}};
    for (const Arithmetic& a : arithmetic) {
        // The twin with a leading d, such as dfadd, differs in its memory operand, which is a
        // qword instead of a dword. Its register forms must decode exactly like those of the name
        // without the prefix, so both go through the same rows.
        for (const char* twin : {"", "d"}) {
            const std::string n = std::string(twin) + a.name, d = a.name;
            // An empty prefix starts with the terminating zero, so *twin is false for the plain
            // name and true for "d".
            const std::string size = *twin ? "qword" : "dword";
            cases.push_back({n, 0, k64, n + ";", std::string(a.popped) + " st(1)"});
            // The decoder writes OP ST(0), ST(i) with the implied st(0) left out.
            cases.push_back({n, 1, k64, n + " st(3);", d + " st(3)"});
            cases.push_back({n, 2, k64, n + " st(0), st(7);", d + " st(7)"});
            // With st(i) as destination the opcode byte changes, and for fsub and fsubr, as for
            // fdiv and fdivr, the ModRM register fields trade places against the st(0) forms. This
            // row catches an assembler that reuses the field of the other direction.
            cases.push_back({n, 3, k64, n + " st(2), st(0);", std::string(a.toStI) + " st(2), st(0)"});
            cases.push_back({n, 4, k64, n + " [ebx+8];", d + " " + size + " ptr [rbx + 8]"});
        }
    }
    // The popping names can also be written outright, either bare, which means st(1), or as
    // "st(5), st(0)". The decoder leaves the st(0) source out, so just the destination remains in
    // the expected text.
    const char* const popping[] = {"faddp", "fmulp", "fsubp", "fsubrp", "fdivp", "fdivrp"};
    for (const char* name : popping) {
        for (const char* twin : {"", "d"}) {
            const std::string n = std::string(twin) + name, d = name;
            cases.push_back({n, 0, k64, n + ";", d + " st(1)"});
            cases.push_back({n, 1, k64, n + " st(5), st(0);", d + " st(5)"});
        }
    }
    // The integer instructions exist here with a 32-bit memory operand alone; none of these names
    // has a d twin or a register form in the cases.
    for (const char* name : {"fiadd", "fimul", "fisub", "fisubr", "fidiv", "fidivr", "fild", "fisttp", "fist", "fistp"}) {
        const std::string n = name;
        cases.push_back({n, 0, k64, n + " [ebx+8];", n + " dword ptr [rbx + 8]"});
    }
    // Loads and stores put the register form first, as form 0, and memory second. The d prefix
    // again changes the memory size to qword and leaves the register form as it is.
    for (const char* name : {"fld", "fst", "fstp"}) {
        for (const char* twin : {"", "d"}) {
            const std::string n = std::string(twin) + name, d = name;
            const std::string size = *twin ? "qword" : "dword";
            cases.push_back({n, 0, k64, n + " st(4);", d + " st(4)"});
            cases.push_back({n, 1, k64, n + " [ebx+8];", d + " " + size + " ptr [rbx + 8]"});
        }
    }
    // Without an operand fxch swaps with st(1), and the decoder writes that implied register out.
    cases.push_back({"fxch", 0, k64, "fxch;", "fxch st(1)"});
    cases.push_back({"fxch", 1, k64, "fxch st(6);", "fxch st(6)"});
    // Form 1 spells out the st(0) destination that form 0 implies. Both have the same meaning, and
    // the decoder prints neither with st(0).
    for (const char* name : {"fcomi", "fcomip", "fucomi", "fucomip"}) {
        const std::string n = name;
        cases.push_back({n, 0, k64, n + " st(1);", n + " st(1)"});
        cases.push_back({n, 1, k64, n + " st(0), st(7);", n + " st(7)"});
    }
    // Instructions without operands, whose decoded text is the mnemonic itself.
    for (const char* name : {"fld1", "fldl2t", "fldl2e", "fldpi", "fldlg2", "fldln2", "fldz", "f2xm1", "fyl2x", "fptan",
                             "fxtract", "fprem1", "fprem", "fyl2xp1", "fsqrt", "fsincos", "frndint", "fscale", "fsin",
                             "fcos"}) {
        const std::string n = name;
        cases.push_back({n, 0, k64, n + ";", n});
    }
    return cases;
}

// Joins the three lists. The decode test and the coverage test both build their cases through this
// one function, so a row added to a list is checked for its bytes and counted as coverage
// together. A further list has to be added here to take part in either.
std::vector<DecoderCase> AllCases() {
    std::vector<DecoderCase> cases = GeneralPurposeCases();
    for (std::vector<DecoderCase> more : {SseCases(), X87Cases()}) cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

}  // namespace

TEST(AsmReferenceDecoder, EveryFormDecodesToItsInstruction) {
    const std::vector<DecoderCase> cases = AllCases();
    for (const DecoderCase& c : cases) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(c.text.c_str(), c.mode);
        // A refused text ends the whole test here, because its unit holds no bytes worth decoding.
        // A wrong decoding is merely recorded, so one run shows all of those up to the first
        // refusal.
        ASSERT_FALSE(unit->IsFailed()) << c.text;
        // Text without a stage directive is assembled into buffer 1. The last argument chooses the
        // decoder's mode and has to follow the case's target: the bytes of "cmp rax, 5;" for 32
        // bits would mean something else when read with 64-bit rules, and addresses would print
        // with other registers.
        EXPECT_EQ(Decode(unit->GetStageData(1), static_cast<std::size_t>(unit->GetStageLength(1)), c.mode == k64),
                  c.expected)
            << c.text;
    }
}

// Every row of the table (each form of each mnemonic and alias) has a case above.
TEST(AsmReferenceDecoder, CasesCoverEveryFormOfTheTable) {
    // A set of pairs, because many forms have several cases: the two "mov" rows for form 0 count
    // once.
    std::set<std::pair<std::string, int>> covered;
    for (const DecoderCase& c : AllCases()) covered.insert({c.mnemonic, c.form});
    std::set<std::pair<std::string, int>> rows;
    for (const AsmMnemonic& mnemonic : AsmMnemonics()) {
        // The forms are numbered by their position in the mnemonic's list, which is the numbering
        // the cases must use.
        for (int form = 0; form < static_cast<int>(mnemonic.forms.size()); ++form) {
            rows.insert({std::string(mnemonic.name), form});
            EXPECT_TRUE(covered.count({std::string(mnemonic.name), form})) << mnemonic.name << " form " << form;
        }
    }
    // The opposite direction: a case whose mnemonic or form number is not in the table fails too.
    // A form removed from the table, or a number mistyped past its end, is thereby reported
    // instead of passing as harmless extra coverage.
    for (const auto& [name, form] : covered) EXPECT_TRUE(rows.count({name, form})) << "no such row: " << name << " " << form;
}
