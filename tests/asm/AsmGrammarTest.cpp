#include <gtest/gtest.h>

#include <string>

#include "asm/Assembler.h"
#include "support/AsmBytes.h"
#include "support/CapturingMessageSink.h"

using qm::test::AssembleHex;

namespace {

struct ParseCase {
    const char* text;
    bool parses;
};

void ExpectParses(const ParseCase* cases, std::size_t count) {
    CapturingMessageSink sink;  // keeps the error messages of the failing cases off stderr
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(ParseAsmText(cases[i].text), cases[i].parses) << cases[i].text;
}

}  // namespace

TEST(AsmGrammar, StatementsAndDirectives) {
    const ParseCase cases[] = {
        {"", true},
        {"ret;", true},
        {"ret", false},
        {"add eax, ebx add eax, ecx;", false},
        {"stage 3;", true},
        {"stage 0; stage1; stage  2;", true},
        {"stage 4;", false},
        {"add: jmp add;", true},
        {"eax: ret;", false},
        {"lbl: jmp lbl;", true},
        {"x86_32; x86_64; x86; x86_32_64; x86_64_32;", true},
        {"x86_32", false},
        {"#COMPATIBILITY_3_0_8 # COMPATIBILITY_3_0_8 ret;", true},
        {"ret; #COMPATIBILITY_3_0_8", false},
        {"/* open", false},
        {"ret; /* open", false},
        {"ret; // comment without line end", true},
        {"/* a */ret/* b */;/**/", true},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(AsmGrammar, DeclaredNames) {
    const ParseCase cases[] = {
        {"float a, b[4] = rand(0, 1), c = {1, 2, 3, 4};", true},
        {"float c = {1, 2};", false},
        {"float x; float x;", false},
        {"float v; int v;", false},
        {"float sinewave;", true},
        {"float sine;", false},
        {"#COMPATIBILITY_3_0_8 float sine;", true},
        {"float eax1, xmma, xmm10;", true},
        {"float eax;", false},
        {"float _PI;", false},
        {"#COMPATIBILITY_3_0_8 float _PI;", true},
        {"__const k; float k;", false},
        {"__const k; push k;", false},  // a symbol immediate needs code without 64-bit forms
        {"x86_32; __const k; push k;", true},
        {"int a[0x10], b[4096];", true},
        // The grammar's largest size is refused when its bytes (4 lanes each) exceed an int32.
        {"int b[2147483647];", false},
        {"int a[0];", false},
        {"int a[2147483648];", false},
        {"bool b = rand(0, 1);", false},
        {"bool b = {1, 0, true, false};", true},
        {"double d = 1.5e3, e = .5, f = 2.;", true},
        {"streamin a, b; streamout c; polyintin p; memin m[16]; memrefin r; memarrayrefin q;", true},
    };
    ExpectParses(cases, std::size(cases));
}

TEST(AsmGrammar, Operands) {
    const ParseCase cases[] = {
        {"mov eax, [rsp+8];", false},
        {"mov eax, [esp+8];", true},
        {"mov eax, [esp*2];", false},  // esp is no index
        {"mov eax, [ebx*4+esi+0x10];", false},
        {"mov eax, [ebx*4+esi+16];", true},
        {"mov eax, [0x10+esi];", true},
        {"mov eax, [esi+ebx*4-16];", true},
        {"mov eax, [esi+ 16];", false},
        {"mov eax, [4*ebx+esi];", true},
        {"mov eax, [eax+ebx];", true},
        {"mov eax, [ebx+eax+ecx];", false},
        {"mov eax, x[2];", true},
        {"mov eax, x[2 byte];", true},
        {"mov eax, x[ecx*4+8];", true},
        {"mov eax, 0x123456789;", false},  // nine hex digits: the ninth is left over
        {"mov eax, 0x12345678;", true},
        {"mov eax, 2147483647;", true},
        {"mov eax, 2147483648;", false},
        {"mov eax, -2147483648;", true},
        {"mov eax, -2147483649;", false},
        {"mov eax, true;", true},
        {"shl eax, 256;", false},
        {"shl eax, 0x1FF;", false},
        {"mov rax, 5000000000;", true},
        {"mov rax, 0xABCDEF012;", true},
        {"mov rax, 0x12345678123456789;", false},
        {"jmp rax;", false},
        {"call rax;", true},
        {"test eax, x;", false},
        {"float x; test x, eax;", true},
        {"add eax, ;", false},
        {"mov eax, [sine+ecx*4];", false},
        {"push sine+4;", false},
        {"x86_32; mov eax, [sine+ecx*4]; push sine+4; push 0x10+sine; push sine-8;", true},
        {"x86_32; push sine+0x10;", false},
    };
    ExpectParses(cases, std::size(cases));
}

// In mode 1 the x86_32 statements are live, so their forms must encode too.
TEST(AsmGrammar, SymbolsOutsideSixtyFourBitFormsAssemble) {
    EXPECT_EQ(AssembleHex("__const k; push k+4;", AsmTargetX86_32), "68 04 00 00 00");
    EXPECT_EQ(AssembleHex("__const k; mov eax, [k+ecx*4];", AsmTargetX86_32), "8B 04 8D 00 00 00 00");
}

TEST(AsmGrammar, LayoutAndCommentsDoNotMatter) {
    const std::string oneLine = AssembleHex("add eax, ebx; add [esi], eax; mov ecx, [esi+ecx*4+16];");
    // The sign of a displacement after another term belongs to the number: "+16", not "+ 16".
    EXPECT_EQ(AssembleHex("add\teax ,ebx;add [ esi ] , eax\r\n;mov ecx,[esi + ecx * 4 +16]  ;"), oneLine);
    EXPECT_EQ(AssembleHex("// start\nadd eax, /* first */ ebx ;\n\n add [esi], eax; /* x */ mov ecx,\n"
                          "[esi+ecx*4+16]; // end"),
              oneLine);
    EXPECT_EQ(AssembleHex("stage2; ret;"), AssembleHex("stage 2; ret;"));
}

TEST(AsmGrammar, SectionForTheOtherTargetIsParsedButEmitsNothing) {
    EXPECT_EQ(AssembleHex("x86_32; mov eax, 5; x86;"), "");
    EXPECT_EQ(AssembleHex("x86_32; mov eax, 5; x86; ret;"), "C3");
    EXPECT_EQ(AssembleHex("x86_64; ret; x86_32; cdq;", AsmTargetX86_32), "99");
    EXPECT_EQ(AssembleHex("x86_64; ret; x86_32; cdq;", AsmTargetX86_64), "C3");
    // Still parsed: a broken statement there fails the text.
    CapturingMessageSink sink;
    EXPECT_EQ(AssembleHex("x86_32; mov eax, ; x86;"), "failed");
    // Labels in a section for the other target are not defined.
    EXPECT_EQ(AssembleHex("jmp l; x86_32; l: x86;"), "failed");
}

TEST(AsmGrammar, MnemonicFollowedByColonIsALabel) {
    EXPECT_EQ(AssembleHex("add: jmp add;"), "E9 FB FF FF FF");
}

// The parser passes over forms whose operands cannot begin as the text's; these texts sit at the
// edges of that choice (comments and brackets around the first operand, names that look like
// registers or keywords, words that only begin like an xmm register) and must assemble as
// before, or fail as before.
TEST(AsmGrammar, FormChoiceAtTheEdgesOfOperands) {
    struct Case {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"add eax /* , */ , ebx;", "03 C3"},
        {"float x; mov eax, x[ecx /* ] */ *4];", "8B 84 8D 00 00 00 00"},
        {"float x; mov eax, x [ 2 ] ;", "8B 85 00 00 00 00"},
        {"float xmm10; movaps xmm0, xmm10;", "failed"},
        {"float xmm10; movaps xmm10, xmm0;", "failed"},
        {"float cl; mov eax, cl;", "88 C8"},
        {"float cl; add cl, eax;", "01 85 00 00 00 00"},
        {"float st; fld st;", "D9 85 00 00 00 00"},
        {"fld st(3);", "D9 C3"},
        {"fadd st(0), st(2);", "D8 C2"},
        {"push true;", "68 00 00 00 00"},
        {"mov eax, true;", "C7 C0 00 00 00 00"},
        {"x86_32; mov eax, sine+4;", ""},
        {"x86_32; push sine-8;", ""},
        {"jz 16;", "0F 84 10 00 00 00"},
        {"lbl: jz lbl;", "0F 84 FA FF FF FF"},
        {"ret /* x */ ;", "C3"},
        {"imul eax, [ebx+esi*4+16];", "0F AF 84 B3 10 00 00 00"},
        {"float x; cmpps xmm0, x, 4;", "0F C2 85 00 00 00 00 04"},
        {"mov rax, 0x123456789;", "48 B8 89 67 45 23 01 00 00 00"},
        {"add eax, -5;", "81 C0 FB FF FF FF"},
        {"movd eax, xmm1;", "66 0F 7E C8"},
        {"float x; push x[1];", "FF B5 00 00 00 00"},
        {"float x; pop x;", "8F 85 00 00 00 00"},
        {"mov cl, esi;", "8A CE"},
        {"float eaxy; mov eaxy, 5;", "C7 85 00 00 00 00 05 00 00 00"},
        {"mov eax ebx;", "failed"},
        {"add eax, ebx ecx;", "failed"},
        {"push eax, ebx;", "failed"},
        {"float x; mov x, ;", "failed"},
        {"cvtsi2ss xmm0, eax;", "F3 0F 2A C0"},
        {"movhlps xmm0, xmm8;", "failed"},
        {"float xmm8; addps xmm0, xmm8;", "0F 58 85 00 00 00 00"},
        {"mov eax, [esp+8];", "8B 84 E4 08 00 00 00"},
        {"mov eax, [rsp+8];", "failed"},
        {"mov eax, [ebx*4+esi+0x10];", "failed"},
        {"float y[4]; mov eax, y[eax*4+8];", "8B 84 85 00 00 00 00"},
    };
    CapturingMessageSink sink;
    for (const Case& c : cases) EXPECT_EQ(AssembleHex(c.text), c.hex) << c.text;

    // Where the 64-bit forms do not hold, a "__const" name is an immediate too.
    const Case sections[] = {
        {"x86_32; __const k; push k;", "68 00 00 00 00"},
        {"x86_32; __const e; mov eax, e;", "C7 C0 00 00 00 00"},
        {"x86_32; __const e; push eax;", "50"},
        {"x86_32; __const cl; push cl;", "68 00 00 00 00"},
    };
    for (const Case& c : sections) EXPECT_EQ(AssembleHex(c.text, AsmTargetX86_32), c.hex) << c.text;
}
