/*
 * Checks the mapping between register names and numbers in both directions, then the operand
 * record: the text it prints from base, index, scale and displacement, the scale it takes from SIB
 * bits, and what its two resets leave behind. Registers enter an operand as numbers, so the
 * expected texts also lean on the name lookup.
 */
#include <gtest/gtest.h>

#include "asm/AsmOperand.h"
#include "asm/RegisterNames.h"

TEST(RegisterNames, NumberOfEachNameFamily) {
    struct Case {
        const char* name;
        int number;
    };
    // Width does not enter the number: eax and rax are both 0, and cl shares 1 with ecx.
    const Case cases[] = {{"eax", 0}, {"rax", 0}, {"ecx", 1}, {"rcx", 1}, {"cl", 1},  {"edx", 2}, {"rdx", 2},
                          {"ebx", 3}, {"rbx", 3}, {"esp", 4}, {"rsp", 4}, {"ebp", 5}, {"rbp", 5}, {"esi", 6},
                          {"rsi", 6}, {"edi", 7}, {"rdi", 7}, {"xmm0", 0}, {"xmm7", 7}};
    for (const Case& c : cases) EXPECT_EQ(RegisterNumber(c.name), c.number) << c.name;
}

TEST(RegisterNames, NamesByKindAndEmptyAboveSeven) {
    EXPECT_EQ(RegisterName(5, RegisterKind::Gpr32), "ebp");
    EXPECT_EQ(RegisterName(7, RegisterKind::RegXmm), "xmm7");
    EXPECT_EQ(RegisterName(3, RegisterKind::RegSt), "st(3)");
    for (RegisterKind kind : {RegisterKind::Gpr32, RegisterKind::RegXmm, RegisterKind::RegSt}) {
        EXPECT_EQ(RegisterName(8, kind), "");
        EXPECT_EQ(RegisterName(255, kind), "");
    }
}

TEST(AsmOperand, ToTextJoinsThePiecesPresent) {
    AsmOperand operand;
    EXPECT_EQ(operand.ToText(), "");

    operand.base = 5;
    operand.displacement = 4096;
    EXPECT_EQ(operand.ToText(), "[ebp+4096]");

    operand.Clear();
    operand.index = 6;
    operand.scale = '4';
    EXPECT_EQ(operand.ToText(), "[esi*4]");
    operand.displacement = 64;
    EXPECT_EQ(operand.ToText(), "[esi*4+64]");

    operand.Clear();
    operand.base = 5;
    // The plus is written before the number whatever its sign, so -8 prints as "+-8".
    operand.displacement = -8;
    EXPECT_EQ(operand.ToText(), "[ebp+-8]");

    operand.Clear();
    operand.base = 0;
    operand.index = 1;  // scale 1 is not written
    EXPECT_EQ(operand.ToText(), "[eax+ecx]");
}

TEST(AsmOperand, ScaleFromSibBits) {
    AsmOperand operand;
    const char expected[] = {'1', '2', '4', '8', '1', '1'};
    const int bits[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        // The 'x' makes a call that leaves the scale untouched fail; 4 and -1 lie outside two bits
        // and give '1'.
        operand.scale = 'x';
        operand.SetScaleFromSib(bits[i]);
        EXPECT_EQ(operand.scale, expected[i]) << bits[i];
    }
}

TEST(AsmOperand, ResetAddressKeepsTheName) {
    AsmOperand operand;
    operand.name = "tmp";
    operand.base = 3;
    operand.index = 1;
    operand.scale = '8';
    operand.displacement = 12;
    operand.label = "sine";
    EXPECT_TRUE(operand.HasAddress());
    operand.ResetAddress();
    EXPECT_EQ(operand.name, "tmp");
    EXPECT_FALSE(operand.HasAddress());
    EXPECT_EQ(operand.scale, '1');
    operand.Clear();
    EXPECT_EQ(operand.name, "");
    // A label alone, with no base or index, already counts as an address.
    operand.label = "sine";
    EXPECT_TRUE(operand.HasAddress());
}
