/*
 * Assembles short texts and compares exact results: bytes of the default stage, variable
 * references, relocations, stage buffers, messages and the state of a failed unit. The plain
 * encoding tests are lists of text, target mode and hex run through one helper, while the others
 * inspect the unit itself. The later tests check that nothing carries over between texts, that
 * texts of a megabyte work, and that two threads can assemble at once.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

#include "asm/Assembler.h"
#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "support/AsmBytes.h"
#include "support/CapturingMessageSink.h"

using qm::test::AssembleHex;
using qm::test::StageHex;

namespace {

// The hex field holds the expected bytes separated by spaces, or the word "failed" for a text that
// must be refused.
struct BytesCase {
    const char* text;
    std::int32_t mode;
    const char* hex;
};

// Compares each row without stopping at the first mismatch. The mode is printed with the text
// because some texts appear once per target with different bytes.
void ExpectBytes(const BytesCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(AssembleHex(cases[i].text, cases[i].mode), cases[i].hex) << cases[i].text << " (mode " << cases[i].mode << ")";
}

constexpr std::int32_t k64 = AsmTargetX86_64;
constexpr std::int32_t k32 = AsmTargetX86_32;

}  // namespace

TEST(Assembler, GeneralPurposeInstructionBytes) {
    // Immediates fill their whole little-endian field and are not shortened: "add eax, 1;" takes
    // four bytes for the 1, and 0xABCDEF012 becomes 12 F0 DE BC 0A 00 00 00. The 48 prefix of a
    // 64-bit operation is present for k64 and absent for k32, so "cmp rax, rbx;" is 48 3B C3 in
    // one and 3B C3 in the other. For two registers the load direction is normally chosen, hence
    // 03 C3 for "add eax, ebx;".
    const BytesCase cases[] = {
        {"add eax, ebx;", k64, "03 C3"},
        {"add eax, 1;", k64, "81 C0 01 00 00 00"},
        {"float x; add x, eax;", k64, "01 85 00 00 00 00"},
        {"sub ecx, [esi+8];", k64, "2B 8E 08 00 00 00"},
        {"mov rax, 1;", k64, "48 B8 01 00 00 00 00 00 00 00"},
        {"mov rdi, -1;", k64, "48 BF FF FF FF FF FF FF FF FF"},
        {"mov rax, 0xFFFFFFFF;", k64, "48 B8 FF FF FF FF 00 00 00 00"},
        {"mov rax, 5000000000;", k64, "48 B8 00 F2 05 2A 01 00 00 00"},
        {"mov rax, 0xABCDEF012;", k64, "48 B8 12 F0 DE BC 0A 00 00 00"},
        {"mov eax, 1;", k64, "C7 C0 01 00 00 00"},
        {"mov eax, 0x80000000;", k64, "C7 C0 00 00 00 80"},
        {"mov eax, -1;", k64, "C7 C0 FF FF FF FF"},
        {"mov eax, true; mov ecx, false;", k64, "C7 C0 00 00 00 00 C7 C1 00 00 00 00"},
        {"mov cl, esi;", k64, "8A CE"},
        {"mov cl, eax;", k64, "8A C8"},
        {"mov eax, cl;", k64, "88 C8"},
        {"mov rax, rbx; mov [ebx], rcx;", k64, "48 8B C3 48 89 0B"},
        {"mov rax, rbx;", k32, "8B C3"},
        {"movzx rax, 7;", k64, "48 C7 C0 07 00 00 00"},
        {"movsxd rax, ecx;", k64, "48 63 C1"},
        {"shl eax, 3;", k64, "C1 E0 03"},
        {"shl eax, cl; sal eax, cl; sal eax, 3;", k64, "D3 E0 D3 E0 C1 E0 03"},
        {"shr edx, 0x1F; sar edx, 31;", k64, "C1 EA 1F C1 FA 1F"},
        {"push 5;", k64, "68 05 00 00 00"},
        {"push eax; push rsi; pop edi;", k64, "50 56 5F"},
        {"float x; push x; pop x;", k64, "FF B5 00 00 00 00 8F 85 00 00 00 00"},
        {"imul eax, 3;", k64, "69 C0 03 00 00 00"},
        {"imul ecx, [ebx], 3; imul ecx, edx; imul edx;", k64, "69 0B 03 00 00 00 0F AF CA F7 EA"},
        {"call rax;", k64, "FF D0"},
        {"jmp eax;", k64, "FF E0"},
        {"jz 16; call 16;", k64, "0F 84 10 00 00 00 E8 10 00 00 00"},
        {"cmp rax, rbx;", k64, "48 3B C3"},
        {"cmp rax, rbx;", k32, "3B C3"},
        {"x86_64; cmp rax, rbx;", k64, "48 3B C3"},
        {"cmp rax, 5;", k64, "48 81 F8 05 00 00 00"},
        {"cmp rax, 5;", k32, "81 F8 05 00 00 00"},
        {"cmp eax, 5;", k64, "81 F8 05 00 00 00"},
        {"cmp eax, 5;", k32, "81 F8 05 00 00 00"},
        {"float x; test x, eax;", k64, "85 85 00 00 00 00"},
        {"test eax, 0x100;", k64, "F7 C0 00 01 00 00"},
        {"xchg eax, ecx; xchg eax, [esi];", k64, "87 C1 87 06"},
        {"inc eax; dec ecx; mul edx; idiv ebx;", k64, "FF C0 FF C9 F7 E2 F7 FB"},
        {"cmovnbe eax, ecx; cmova eax, ecx; cmovpo edx, [ebx];", k64, "0F 47 C1 0F 47 C1 0F 4B 13"},
        {"cdq; ret; rdtsc;", k64, "99 C3 0F 31"},
    };
    ExpectBytes(cases, std::size(cases));
}

TEST(Assembler, SseInstructionBytes) {
    // A compare predicate must be a single value from 0 to 7, so 8 is refused in decimal and in
    // hex, and so is 06 with its leading zero. The count 256 does not fit the immediate byte of
    // psrad. movhlps takes no variable, because its opcode with a memory operand is movlps. In 9D,
    // the ModRM byte of the movaps rows, the fields are 2, 3 and 5: a 32-bit displacement, xmm3
    // and rbp.
    const BytesCase cases[] = {
        {"addps xmm1, xmm2;", k64, "0F 58 CA"},
        {"addpd xmm1, xmm2;", k64, "66 0F 58 CA"},
        {"pand xmm0, xmm1;", k64, "66 0F DB C1"},
        {"movaps xmm0, xmm1;", k64, "0F 28 C1"},
        {"float x; movaps x, xmm3;", k64, "0F 29 9D 00 00 00 00"},
        {"float x; movaps xmm3, x;", k64, "0F 28 9D 00 00 00 00"},
        {"double x; movsd x, xmm0; movsd xmm0, x;", k64, "F2 0F 11 85 00 00 00 00 F2 0F 10 85 00 00 00 00"},
        {"movss xmm0, xmm1;", k64, "F3 0F 10 C1"},
        {"cmpps xmm2, xmm3, 6;", k64, "0F C2 D3 06"},
        {"cmpps xmm2, xmm3, 0x6;", k64, "0F C2 D3 06"},
        {"cmpps xmm2, xmm3, 8;", k64, "failed"},
        {"cmpps xmm2, xmm3, 0x8;", k64, "failed"},
        {"cmpps xmm2, xmm3, 06;", k64, "failed"},
        {"cmpgteps xmm0, xmm1; cmpnltps xmm0, xmm1;", k64, "0F C2 C1 05 0F C2 C1 05"},
        {"cmpgtps xmm0, xmm1; cmpnleps xmm0, xmm1;", k64, "0F C2 C1 06 0F C2 C1 06"},
        {"cmpgtepd xmm0, xmm1;", k64, "66 0F C2 C1 05"},
        {"pslld xmm1, 2;", k64, "66 0F 72 F1 02"},
        {"pslld xmm1, xmm2;", k64, "66 0F F2 CA"},
        {"psrad xmm1, 256;", k64, "failed"},
        {"cvtsi2ss xmm0, eax;", k64, "F3 0F 2A C0"},
        {"cvttss2si eax, xmm0;", k64, "F3 0F 2C C0"},
        {"movd eax, xmm5;", k64, "66 0F 7E E8"},
        {"movd xmm5, eax;", k64, "66 0F 6E E8"},
        {"movhlps xmm0, xmm1;", k64, "0F 12 C1"},
        {"float x; movhlps xmm0, x;", k64, "failed"},
        {"addps xmm0, xmm10;", k64, "failed"},
        {"shufps xmm1, xmm2, 0x1B;", k64, "0F C6 CA 1B"},
        // No REX prefix in either target: only registers 0 to 7 exist.
        {"addps xmm7, [esi+ecx*4+16];", k32, "0F 58 BC 8E 10 00 00 00"},
    };
    ExpectBytes(cases, std::size(cases));
}

TEST(Assembler, X87InstructionBytes) {
    // The register index goes into the low three bits of the second byte, so st(3) gives C3 and
    // st(8) is refused. fsub st(2), st(0) is DC EA and fsubr DC E2, with register fields 5 and 4,
    // the reverse of the st(0) forms. The mnemonic, not the declared type, picks the operand size:
    // fild reads the float x as a 32-bit integer, and dfadd x uses the 8-byte opcode DC.
    const BytesCase cases[] = {
        {"fadd;", k64, "DE C1"},
        {"fadd st(3);", k64, "D8 C3"},
        {"fadd st(0), st(3);", k64, "D8 C3"},
        {"fadd st(3), st(0);", k64, "DC C3"},
        {"fsub st(2), st(0);", k64, "DC EA"},
        {"fsubr st(2), st(0);", k64, "DC E2"},
        {"float x; fld x;", k64, "D9 85 00 00 00 00"},
        {"double y; dfld y;", k64, "DD 85 00 00 00 00"},
        {"float x; fild x;", k64, "DB 85 00 00 00 00"},
        {"float x; fadd x; dfadd x;", k64, "D8 85 00 00 00 00 DC 85 00 00 00 00"},
        {"dfadd st(1);", k64, "D8 C1"},
        {"fcomi st(1);", k64, "DB F1"},
        {"fcomi st(0), st(1);", k64, "DB F1"},
        {"fcomip st(1); fcomip st(0), st(1);", k64, "DF F1 DF F1"},
        {"fxch;", k64, "D9 C9"},
        {"fld st(8);", k64, "failed"},
        {"fadd st(0), st(8);", k64, "failed"},
        // The variable fields stay 0 until the data offset is set.
        {"fld1;fst tmp[0];fstp tmp[3];", k64, "D9 E8 D9 95 00 00 00 00 D9 9D 00 00 00 00"},
    };
    ExpectBytes(cases, std::size(cases));
}

// The mov takes 6 bytes, the shl 3 and the ret 1, which makes the displacement 10, or 0A. It
// counts from the end of the jump, and the label at the end of the text adds no byte.
TEST(Assembler, ForwardConditionalJumpIsPatchedToItsLabel) {
    // Ten bytes between the end of the jump and the label.
    EXPECT_EQ(AssembleHex("jz l; mov eax, 1; shl eax, 3; ret; l:"),
              "0F 84 0A 00 00 00 C7 C0 01 00 00 00 C1 E0 03 C3");
}

TEST(Assembler, ModRMOfMemoryOperands) {
    // Some bases cannot use the short encoding. esp as a base needs a SIB byte, 24. ebp without a
    // displacement would read as "no base", so it gets a 32-bit zero, as "[ebp+ecx]" does. An
    // index without a base, "[ecx*8]", also carries four displacement bytes. Displacements are
    // written with 32 bits even when small, so -8 is F8 FF FF FF.
    const BytesCase cases[] = {
        {"mov eax, [esp];", k64, "8B 04 24"},
        // Trying "+8" as a scaled index leaves scale 8 behind; without an index the processor
        // ignores the scale bits of the SIB byte.
        {"mov eax, [esp+8];", k64, "8B 84 E4 08 00 00 00"},
        {"mov eax, [eax+ecx*4];", k64, "8B 04 88"},
        {"mov eax, [ebp];", k64, "8B 85 00 00 00 00"},
        {"mov eax, [ebp+ecx];", k64, "8B 84 0D 00 00 00 00"},
        {"mov eax, [ecx*8];", k64, "8B 04 CD 00 00 00 00"},
        {"mov eax, [16];", k64, "8B 05 10 00 00 00"},
        {"mov eax, [rbx];", k64, "8B 03"},
        {"mov eax, [esi-8];", k64, "8B 86 F8 FF FF FF"},
        // A hex displacement keeps its low 32 bits.
        {"mov eax, [0xFFFFFFF8+esi];", k64, "8B 86 F8 FF FF FF"},
        {"mov eax, [0x7FFFFFFF+esi];", k64, "8B 86 FF FF FF 7F"},
        // A named operand is rbp-relative whatever base is written.
        {"float x; mov eax, x[ecx*4];", k64, "8B 84 8D 00 00 00 00"},
        {"float x; mov eax, x;", k64, "8B 85 00 00 00 00"},
        {"mov eax, _SAMPLE_POS_OFFSET;", k64, "8B 85 30 10 00 00"},
        {"mov eax, _SAMPLE_POS_OFFSET[2];", k64, "8B 85 30 10 00 00"},
    };
    ExpectBytes(cases, std::size(cases));
}

TEST(Assembler, LaneIndexCountsElementsOfTheNamedVariable) {
    struct Case {
        const char* text;
        const char* variable;
        std::int32_t addend;
    };
    // The addend is the lane index times the element size: 2 * 8 = 16 for a double, 2 * 4 = 8 for
    // a float, 3 * 4 = 12 for an int. An undeclared name counts in steps of 4. "2 byte" is taken
    // as a plain byte offset, and with a register index just the constant is scaled, so ecx*4+1 on
    // a double gives 1 * 8.
    const Case cases[] = {
        {"double d; mov eax, d[2];", "d", 16},
        {"float f; mov eax, f[2];", "f", 8},
        {"int i; mov eax, i[3];", "i", 12},
        {"mov eax, unknown[2];", "unknown", 8},
        {"double d; mov eax, d[2 byte];", "d", 2},
        {"double d; mov eax, d[ecx*4+1];", "d", 8},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(c.text, k64);
        ASSERT_FALSE(unit->IsFailed()) << c.text;
        const CVar* variable = unit->FindVariable(c.variable);
        // The undeclared name has to yield a variable as well. These checks must stop the test,
        // since the lines below read through the pointer and the first reference.
        ASSERT_NE(variable, nullptr) << c.text;
        ASSERT_EQ(variable->GetReferenceCount(), 1) << c.text;
        EXPECT_EQ(variable->GetReference(0)->addend, c.addend) << c.text;
        EXPECT_EQ(variable->GetReference(0)->stage, 1) << c.text;
        // The field follows the opcode and ModRM (and SIB with an index).
        EXPECT_EQ(variable->GetReference(0)->codeOffset, unit->GetStageLength(1) - 4) << c.text;
    }
    // Two uses of one built-in name share a single float variable with two references, rather than
    // creating one each.
    std::unique_ptr<CompiledCodeUnit> unit = Assemble("mov eax, _PI; mov ecx, _PI[1];", k64);
    ASSERT_EQ(unit->GetVariableCount(), 1);
    EXPECT_EQ(unit->GetVariable(0)->GetKind(), CVarKindFloat);
    EXPECT_EQ(unit->GetVariable(0)->GetReferenceCount(), 2);
}

TEST(Assembler, SymbolImmediatesAreRelocated) {
    std::unique_ptr<CompiledCodeUnit> unit = Assemble("ret; __const k; mov rax, k+8;", k64);
    ASSERT_FALSE(unit->IsFailed());
    // The ret is byte 0 and 48 B8 bytes 1 and 2, so the field starts at offset 3. The addend 8 is
    // both written into the field and recorded in the relocation.
    EXPECT_EQ(StageHex(*unit, 1), "C3 48 B8 08 00 00 00 00 00 00 00");
    ASSERT_EQ(unit->GetRelocations().size(), 1u);
    const CodeRelocation& relocation = unit->GetRelocations()[0];
    EXPECT_EQ(relocation.name, "k");
    EXPECT_EQ(relocation.kind, 1);
    EXPECT_EQ(relocation.stage, 1);
    EXPECT_EQ(relocation.codeOffset, 3);
    EXPECT_EQ(relocation.addend, 8);

    // The assignment destroys the first unit, and the reference named relocation with it, so it
    // must not be used from here on. The push has a 4-byte field and yields kind 0, where the
    // 8-byte field of mov rax yielded kind 1.
    unit = Assemble("__const k; push k-4;", k32);
    ASSERT_EQ(unit->GetRelocations().size(), 1u);
    EXPECT_EQ(unit->GetRelocations()[0].kind, 0);
    EXPECT_EQ(unit->GetRelocations()[0].addend, -4);
}

TEST(Assembler, StageDirectivesSelectBuffers) {
    std::unique_ptr<CompiledCodeUnit> unit =
        Assemble("cdq; stage 1; ret; stage 2; rdtsc; stage 0; ret; ret; stage 3; cdq; cdq; cdq;", k64);
    ASSERT_FALSE(unit->IsFailed());
    // Directive numbers and buffer indexes differ for two stages: "stage 2" fills buffer 1 and
    // "stage 1" fills buffer 2, while 0 and 3 match. Code before the first directive joins stage
    // 2, so buffer 1 holds the cdq and the rdtsc. Returning to a stage appends to it.
    EXPECT_EQ(StageHex(*unit, 1), "99 0F 31");
    EXPECT_EQ(StageHex(*unit, 2), "C3");
    EXPECT_EQ(StageHex(*unit, 0), "C3 C3");
    EXPECT_EQ(StageHex(*unit, 3), "99 99 99");
    EXPECT_EQ(unit->GetTargetMode(), k64);
    EXPECT_EQ(Assemble("ret;", k32)->GetTargetMode(), k32);
}

TEST(Assembler, LabelsResolveWithinTheirStage) {
    // Displacements run from the end of the jump to the label. In the first row the jmp ends at 6
    // and l is 0, giving -6 or FA. With two definitions the jmp ends at 7 and still aims at 0,
    // giving F9. In the last row l is byte 1 of its own stage and the jmp ends at 6, giving -5 or
    // FB.
    const BytesCase cases[] = {
        {"l: ret; jmp l;", k64, "C3 E9 FA FF FF FF"},
        {"jmp l; ret; l:", k64, "E9 01 00 00 00 C3"},
        {"call f; jnz f; f: ret;", k64, "E8 06 00 00 00 0F 85 00 00 00 00 C3"},
        // The first definition in a stage wins.
        {"l: ret; l: cdq; jmp l;", k64, "C3 99 E9 F9 FF FF FF"},
        // The same name in another stage is another label.
        {"stage 1; l: ret; stage 2; cdq; l: jmp l;", k64, "99 E9 FB FF FF FF"},
    };
    ExpectBytes(cases, std::size(cases));
}

// A jump whose label is not defined in its own stage fails the whole unit, with the label named.
TEST(Assembler, UndefinedLabelFailsTheUnitAndNamesTheLabel) {
    // The second text defines its label, but in another stage. In the third, the jump to a
    // resolves and b alone is named.
    const char* texts[] = {"ret; jmp nowhere;", "stage 1; there: stage 2; jz there;", "jmp a; a: jmp b;"};
    const char* names[] = {"nowhere", "there", "b"};
    for (int i = 0; i < 3; ++i) {
        CapturingMessageSink sink;
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(texts[i], k32);
        EXPECT_TRUE(unit->IsFailed()) << texts[i];
        for (int buffer = 0; buffer < 4; ++buffer) EXPECT_EQ(unit->GetStageLength(buffer), 0) << texts[i];
        // The unit was assembled for 32 bits, yet a failed unit reports the 64-bit mode: failure
        // resets the target along with the buffers.
        EXPECT_EQ(unit->GetTargetMode(), k64) << texts[i];
        EXPECT_EQ(sink.DebugText(), std::string("ASM Code Error near: ") + names[i] + "\r\n");
    }
}

TEST(Assembler, FailedParseReportsTheRestOfTheTextAndEmptiesTheUnit) {
    struct Case {
        const char* text;
        const char* rest;
    };
    // The reported rest begins at the start of the statement that failed, not at the token inside
    // it, and white space and comments before it are skipped. A last statement without its
    // semicolon fails, as does a comment left open. The value 0x123456789 needs more than 32 bits
    // and is refused for eax. In the row with "later", the parse error is what gets reported, not
    // the unresolved label.
    const Case cases[] = {
        {"mov eax, 5; add eax, ;", "add eax, ;"},
        {"float x; mov eax, x;\n  // note\n  bogus x; ret;", "bogus x; ret;"},
        {"ret; ret", "ret"},
        {"ret; /* open", "/* open"},
        {"jmp later; add eax, ; later:", "add eax, ; later:"},
        {"stage 4; ret;", "stage 4; ret;"},
        {"mov eax, 0x123456789;", "mov eax, 0x123456789;"},
    };
    for (const Case& c : cases) {
        CapturingMessageSink sink;
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(c.text, k32);
        EXPECT_TRUE(unit->IsFailed()) << c.text;
        // The second text had declared x before it failed, so this shows that earlier declarations
        // are dropped too.
        EXPECT_EQ(unit->GetVariableCount(), 0) << c.text;
        EXPECT_EQ(unit->GetTargetMode(), k64) << c.text;
        for (int buffer = 0; buffer < 4; ++buffer) EXPECT_EQ(unit->GetStageLength(buffer), 0) << c.text;
        EXPECT_EQ(sink.DebugText(), std::string("ASM Code Error near: ") + c.rest + "\r\n") << c.text;
    }
}

TEST(Assembler, EachTextStartsFromAFreshState) {
    CapturingMessageSink sink;
    EXPECT_EQ(AssembleHex("x86_32;"), "");
    EXPECT_EQ(AssembleHex("ret;"), "C3");  // section back to both targets
    EXPECT_EQ(AssembleHex("float q; __const k;"), "");
    EXPECT_EQ(AssembleHex("float q; __const k;"), "");  // names do not carry over
    // The order of these lines matters: each pair first sets some state and then assembles a text
    // that would behave differently if it survived. The name sine can be declared under the
    // compatibility line and must be refused in the next text, which has none.
    EXPECT_EQ(AssembleHex("#COMPATIBILITY_3_0_8 float sine;"), "");
    EXPECT_EQ(AssembleHex("float sine;"), "failed");
    EXPECT_TRUE(sink.DebugText().find("near: float sine;") != std::string::npos);
}

TEST(Assembler, DeclarationsCreateVariablesAndIoEntries) {
    std::unique_ptr<CompiledCodeUnit> unit = Assemble("streamin a, b; float t; streamdoubleout c; polyintin p;", k64);
    ASSERT_FALSE(unit->IsFailed());
    // Each declared name becomes a variable in the order written: a, b, t, c, p. Only the stream
    // and polyintin names also enter the inputs or outputs, so t has no entry there and p is the
    // third input.
    ASSERT_EQ(unit->GetVariableCount(), 5);
    EXPECT_EQ(unit->GetVariable(0)->GetName(), "a");
    EXPECT_EQ(unit->GetVariable(2)->GetName(), "t");
    EXPECT_EQ(unit->GetVariable(3)->GetKind(), CVarKindDouble);
    ASSERT_EQ(unit->GetInputs().size(), 3u);
    EXPECT_EQ(unit->GetInputs()[1].name, "b");
    EXPECT_EQ(unit->GetInputs()[1].type, 39);
    EXPECT_EQ(unit->GetInputs()[2].type, 5);
    ASSERT_EQ(unit->GetOutputs().size(), 1u);
    EXPECT_EQ(unit->GetOutputs()[0].type, 45);
}

// A megabyte of text must neither recurse per statement nor take long.
TEST(Assembler, MegabyteTexts) {
    std::string text;
    int statements = 0;
    while (text.size() < (1u << 20)) {
        text += "add eax, [esi+ecx*4+16]; l";
        text += std::to_string(statements);
        text += ": jnz l";
        text += std::to_string(statements);
        text += ";\n";
        ++statements;
    }
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(text.c_str(), k64);
    ASSERT_FALSE(unit->IsFailed());
    // Each round adds 13 bytes: 7 for the add and 6 for the jnz. The label sits directly before
    // its own jump, so the displacement is -6, or FA. Those 13 bytes take 38 characters of hex: 26
    // digits and 12 spaces.
    EXPECT_EQ(unit->GetStageLength(1), statements * 13);
    EXPECT_EQ(StageHex(*unit, 1).substr(0, 38), "03 84 8E 10 00 00 00 0F 85 FA FF FF FF");

    // One declaration with a very long list of names, to load the name tables instead of the
    // statement loop.
    std::string names = "int v0";
    for (int i = 1; names.size() < (1u << 20); ++i) names += ", v" + std::to_string(i);
    unit = Assemble((names + ";").c_str(), k64);
    EXPECT_FALSE(unit->IsFailed());

    CapturingMessageSink sink;
    unit = Assemble((text + "oops;").c_str(), k64);
    EXPECT_TRUE(unit->IsFailed());
    EXPECT_EQ(sink.DebugText(), "ASM Code Error near: oops;\r\n");

    // Drops the message of the previous failure, because the size checked below must cover one
    // message alone.
    sink.Clear();
    std::string comment = "/*" + std::string(1u << 20, '*');
    unit = Assemble(comment.c_str(), k64);
    EXPECT_TRUE(unit->IsFailed());
    // The comment is never closed, so the message repeats it whole. The other 23 characters are
    // the 21 of "ASM Code Error near: " and the line end.
    EXPECT_EQ(sink.DebugText().size(), comment.size() + 23);
}

namespace {

// What a unit holds, as one text: io lists, variables, the four stages, relocations and the flag.
std::string UnitFingerprint(const CompiledCodeUnit& unit) {
    // Relocations enter by their number; the rest comes from the unit's dump.
    return std::string(unit.Dump().GetString()) + "\r\nrelocations=" + std::to_string(unit.GetRelocations().size()) +
           (unit.IsFailed() ? " failed" : "");
}

}  // namespace

// Each text parses only with its own name tables and section state: a variable of one would be a
// reserved name in the other, and the compatibility mode of one refuses the other's declaration.
TEST(Assembler, TwoThreadsAssemblingAtOnceGiveTheBytesEachGivesAlone) {
    const CString texts[2] = {
        "#COMPATIBILITY_3_0_8\nstreamin in1; streamout out1; float sine = 2.5; int n[8] = rand(1, 9);\n"
        "x86_32; ret; x86;\nstage 2; movaps xmm0, in1; addps xmm0, sine; movaps out1, xmm0;\n"
        "mov eax, n[2]; back: dec ecx; jnz back;",
        "streamin a; monoout b; double d = 0.5; __const k;\nstage 0; mov eax, 7;\n"
        "stage 2; in1: mov eax, a; add eax, [esi+ecx*4+16]; dec eax; jnz in1; mov rax, 0x123456789;\n"
        "cvtps2pd xmm1, a; movapd d, xmm1; x86_64; movsxd rax, ecx;",
    };
    // The reference results are made one after the other before a thread exists. A failing
    // assertion may therefore return here without leaving a running thread behind.
    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(texts[i], k64);
        ASSERT_FALSE(unit->IsFailed()) << texts[i].GetString();
        alone[i] = UnitFingerprint(*unit);
    }

    constexpr int kRounds = 200;
    // Holds the first thread until the second arrives, so that their rounds overlap instead of one
    // finishing before the other starts.
    std::latch start(2);
    int mismatches[2] = {0, 0};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it while the thread runs. Everything
        // else is captured by reference and has to outlive the joins below. Each thread writes its
        // own mismatch counter, and the counters are read after both have ended, so they need no
        // lock.
        threads[i] = std::thread([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round)
                if (UnitFingerprint(*Assemble(texts[i], k64)) != alone[i]) ++mismatches[i];
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}
