#pragma once
// The texts of the assembler grammar's tests, in one place, so the code editor's formatter can
// be checked over the very texts the assembler's own tests read (it must stop where they stop).

namespace qm::test {

struct AsmParseText {
    const char* text;
    bool parses;
};

struct AsmAssemblyText {
    const char* text;
    // The stage bytes of the x86-64 assembly, or "failed".
    const char* hex;
};

inline constexpr AsmParseText kAsmStatementTexts[] = {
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

inline constexpr AsmParseText kAsmDeclaredNameTexts[] = {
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

inline constexpr AsmParseText kAsmOperandTexts[] = {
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

// Texts at the edges of the choice of an instruction form (comments and brackets around the
// first operand, names that look like registers or keywords, words that only begin like an xmm
// register): they assemble as before, or fail as before.
inline constexpr AsmAssemblyText kAsmFormEdgeTexts[] = {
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

inline constexpr const char* kAsmMalformedDeclarationTexts[] = {
    "float v; int v;",                    // declared twice
    "float _PI;",                         // a built-in name
    "bool b[4] = rand(0, 1);",            // no rand for bool
    "float c = {1, 2};",                  // not four lane values
    "float a[0];",                        // sizes start at 1
    "float big[536870912];",              // 4 lanes x 4 bytes x n exceeds int32
    "float edge[134217728];",             // exactly 2^31 bytes
    "double big[268435456];",
    "intarrayin k[536870912];",
    "int big[2147483647];",
};

}  // namespace qm::test
