/*
 * Checks how machine code is turned back into assembler text, first for single instructions and
 * then for listings of a byte buffer. Decode hands one instruction to DecodeInstruction, while
 * List runs DisassembleCode with a start offset and a line limit. Later cases cover the count of
 * unlisted bytes, input that does not decode, and two glue snippets joined into one buffer.
 */
#include "asm/CodeListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "streamcode/GlueSnippets.h"

namespace {

std::string List(const std::vector<std::uint8_t>& bytes, int start = 0, int lines = 100) {
    return std::string(DisassembleCode(bytes.data(), static_cast<std::int32_t>(bytes.size()), start, lines).View());
}

std::string Decode(const std::vector<std::uint8_t>& bytes) {
    CodePosition p = bytes.data();
    // The end argument points at the last byte, not one past it, so the vector must hold at least
    // one byte.
    return DecodeInstruction(p, bytes.data() + bytes.size() - 1);
}

TEST(CodeListingTest, DecodesInstructionsInTheAssemblerTextForm) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // A jump shows its displacement, not a target address, so FC FF FF FF reads as -4. faddp names
    // its operands for st(2) but leaves them out for DE C1.
    const Case cases[] = {
        {{0x0F, 0x28, 0xC1}, "movaps xmm0,xmm1;"},
        {{0x58}, "pop eax;"},
        {{0x0F, 0x84, 0xFC, 0xFF, 0xFF, 0xFF}, "je -4;"},
        {{0x8B, 0x05, 0, 0, 0, 0}, "mov eax,;"},
        {{0xDE, 0xC1}, "faddp;"},
        {{0xDE, 0xC2}, "faddp st(2),st(0);"},
        {{0x03, 0x85, 0x00, 0x10, 0x00, 0x00}, "add eax,[ebp+4096];"},
        {{0x66, 0x0F, 0xC2, 0xC1, 0x04}, "cmppd xmm0,xmm1,4;"},
        {{0xD9, 0xE8}, "fld1;"},
        {{0x48, 0x8B, 0xEA}, "mov rbp,rdx;"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.text);
}

TEST(CodeListingTest, LinesCarryTheBytesAndTheRestIsCounted) {
    std::vector<std::uint8_t> code = {0x03, 0x85, 0x00, 0x10, 0x00, 0x00, 0x58, 0xC3};
    std::string first = "add eax,[ebp+4096];";
    // The text is padded to 30 columns before the tab. The add takes six of the eight bytes,
    // leaving 2 to count.
    first.resize(30, ' ');
    EXPECT_EQ(List(code, 0, 1), first + "\t// 03 85 00 10 00 00\r\n// there are 2 more machine codes\r\n");
    EXPECT_EQ(List(code, 0, 0), "// there are 8 more machine codes\r\n");
    EXPECT_EQ(List(code, 0, -3), "// there are 8 more machine codes\r\n");
    EXPECT_EQ(List(code, 2, 1).substr(0, 8), "pop eax;");  // starts behind an instruction boundary
    EXPECT_EQ(List(code, 8, 5), "");
    EXPECT_EQ(List(code, 0, 3).find("more"), std::string::npos);
    EXPECT_EQ(List({}, 0, 5), "");
}

TEST(CodeListingTest, UnknownOrCutShortBytesEndTheListing) {
    // This add needs a four-byte immediate but one byte is left, so the error mark replaces the
    // operand.
    std::string cut = List({0x81, 0x85, 0x00, 0x10, 0x00, 0x00, 0x01});
    EXPECT_EQ(cut, "add [ebp+4096],<-ERROR->;\r\n");
    std::string unknown = List({0x58, 0x0F, 0x0B, 0x58});
    // Everything from the first undecodable byte on is dumped raw, even the final 58 that would
    // decode by itself.
    EXPECT_EQ(unknown.substr(unknown.find("\r\n") + 2), "\r\n<-ERROR->\r\n0f 0b 58 \r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_NE(List({0x4C, 0x8B, 0xEA}).find("<-ERROR->"), std::string::npos);  // no r8..r15 here
}

TEST(CodeListingTest, LinkedCodeIsListedWhole) {
    const CompiledCodeUnit* prologue = GetGlueSnippet(0);
    const CompiledCodeUnit* probe = GetGlueSnippet(3);
    std::vector<std::uint8_t> code(prologue->GetStageData(1), prologue->GetStageData(1) + prologue->GetStageLength(1));
    code.insert(code.end(), probe->GetStageData(1), probe->GetStageData(1) + probe->GetStageLength(1));
    std::string listing = List(code, 0, 1000);
    EXPECT_EQ(listing.find("<-ERROR->"), std::string::npos) << listing;
    EXPECT_EQ(listing.substr(0, 9), "push ebp;");
    EXPECT_NE(listing.find("mov rbp,rdx;"), std::string::npos);
    EXPECT_NE(listing.find("movaps [ebp+4208],xmm6;"), std::string::npos);
}

}  // namespace
