#include <gtest/gtest.h>

#include <span>
#include <string>

#include "asm/Assembler.h"
#include "support/AsmBytes.h"
#include "support/AsmGrammarTexts.h"
#include "support/CapturingMessageSink.h"

using qm::test::AssembleHex;

namespace {

void ExpectParses(std::span<const qm::test::AsmParseText> cases) {
    CapturingMessageSink sink;  // keeps the error messages of the failing cases off stderr
    for (const qm::test::AsmParseText& c : cases) EXPECT_EQ(ParseAsmText(c.text), c.parses) << c.text;
}

}  // namespace

TEST(AsmGrammar, StatementsAndDirectives) { ExpectParses(qm::test::kAsmStatementTexts); }

TEST(AsmGrammar, DeclaredNames) { ExpectParses(qm::test::kAsmDeclaredNameTexts); }

TEST(AsmGrammar, Operands) { ExpectParses(qm::test::kAsmOperandTexts); }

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
    CapturingMessageSink sink;
    for (const qm::test::AsmAssemblyText& c : qm::test::kAsmFormEdgeTexts) EXPECT_EQ(AssembleHex(c.text), c.hex) << c.text;

    // Where the 64-bit forms do not hold, a "__const" name is an immediate too.
    const Case sections[] = {
        {"x86_32; __const k; push k;", "68 00 00 00 00"},
        {"x86_32; __const e; mov eax, e;", "C7 C0 00 00 00 00"},
        {"x86_32; __const e; push eax;", "50"},
        {"x86_32; __const cl; push cl;", "68 00 00 00 00"},
    };
    for (const Case& c : sections) EXPECT_EQ(AssembleHex(c.text, AsmTargetX86_32), c.hex) << c.text;
}
