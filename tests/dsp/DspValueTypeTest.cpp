/*
 * Checks the mapping between type codes and names in both directions: TypeName turns a code into
 * its keyword, and ParseTypeName reduces a declaration keyword to one of four value types.
 */
#include "dsp/DspValueType.h"

#include <gtest/gtest.h>

TEST(DspValueType, NamesAndKeywords) {
    EXPECT_STREQ(TypeName(DspFloat), "float");
    EXPECT_STREQ(TypeName(DspDouble), "double");
    EXPECT_STREQ(TypeName(DspBool), "bool");
    EXPECT_STREQ(TypeName(DspInt), "int");
    // Numbers outside the type codes get the name "float" too.
    EXPECT_STREQ(TypeName(4), "float");
    EXPECT_STREQ(TypeName(-1), "float");
    struct Case {
        const char* keyword;
        std::int32_t type;
    };
    // A keyword is searched for a type name inside it, so "Print" counts as int because PRINT
    // contains INT. Double and bool are looked for before int, which decides "DoubleInt" and
    // "boolint". With no match, as in "streamin" or an empty keyword, the result is float.
    const Case cases[] = {
        {"float", DspFloat},         {"streamin", DspFloat},          {"polyin", DspFloat},
        {"monoin", DspFloat},        {"streamout", DspFloat},         {"polyout", DspFloat},
        {"monoout", DspFloat},       {"memin", DspFloat},             {"floatarrayin", DspFloat},
        {"double", DspDouble},       {"streamdoublein", DspDouble},   {"polydoublein", DspDouble},
        {"monodoublein", DspDouble}, {"streamdoubleout", DspDouble},  {"polydoubleout", DspDouble},
        {"monodoubleout", DspDouble}, {"bool", DspBool},              {"streamboolin", DspBool},
        {"polyboolin", DspBool},     {"streamboolout", DspBool},      {"polyboolout", DspBool},
        {"int", DspInt},             {"polyintin", DspInt},           {"polyintout", DspInt},
        // The searches run in order over an upper-case copy.
        {"DoubleInt", DspDouble},    {"boolint", DspBool},            {"Print", DspInt},
        {"", DspFloat},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTypeName(c.keyword), c.type) << c.keyword;
}
