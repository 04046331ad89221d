// The frame of a translation: the pass-through prefix, the declarations text and what a failure
// gives.
#include "dsp/DspTranslate.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dsp/CDspBase.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspValueType.h"
#include "support/DspGrammarTexts.h"

namespace {

// The std::string copies the characters before the temporary that GetString points into is
// destroyed at the end of the statement.
std::string Translate(const char* text) { return TranslateDspCode(text).GetString(); }

}  // namespace

TEST(DspTranslate, DeclarationLines) {
    for (const qm::test::DspTranslationCase& c : qm::test::kDspDeclarationLineCases)
        EXPECT_EQ(Translate(c.source), c.text) << c.source;
}

TEST(DspTranslate, TheTextEndsAtItsFirstNulCharacter) {
    // The length is given because a plain literal would end at the NUL: 8 characters, the NUL and
    // 9 more make 18. The second declaration must leave no trace in the text.
    const CString source(std::string_view("float y;\0float 1z;", 18));
    EXPECT_STREQ(TranslateDspCode(source).GetString(), "float y;\r\n");
}

TEST(DspTranslate, ReportSaysWhereTheTextStopsMatching) {
    const DspTranslation good = TranslateDspCodeWithReport("float y;");
    EXPECT_TRUE(good.succeeded);
    EXPECT_TRUE(good.error.IsEmpty());

    const DspTranslation bad = TranslateDspCodeWithReport("#COMPATIBILITY_3_0_8\r\nfloat y;\r\n  y = 1 +;\r\n");
    EXPECT_FALSE(bad.succeeded);
    EXPECT_STREQ(bad.text.GetString(), "#COMPATIBILITY_3_0_8\r\n");
    EXPECT_STREQ(bad.error.GetString(), "DSP code error in line 3, column 3 near: y = 1 +;");

    // An unclosed comment is reported where it opens, at column 10 after the nine characters
    // before it.
    const DspTranslation open = TranslateDspCodeWithReport("float y; /* never closed");
    EXPECT_STREQ(open.error.GetString(), "DSP code error in line 1, column 10 near: /* never closed");
}

TEST(DspTranslate, ATranslationAfterAFailureStartsEmpty) {
    EXPECT_EQ(Translate("#COMPATIBILITY_3_0_8 float a, b; a = "), "#COMPATIBILITY_3_0_8\r\n");
    // The names, the mode and the prefix of the failed translation are gone.
    EXPECT_EQ(Translate("float a; float sine;"), "");
    // Both names were already declared by the translations before, yet they are accepted here as
    // new.
    EXPECT_EQ(Translate("float a, b;"), "float a, b;\r\n");
}

// Drives the translator by hand: BeginTranslation, BeginParse, Parse, then EndTranslation, which
// empties the records. The records have to be read before that last call.
TEST(DspTranslate, DeclarationRecords) {
    CDspBase<CDspTranslator> translator;
    translator.BeginTranslation();
    const std::string text = "double a, b; polyintin n; floatarrayin f[8]; streamboolout o; float c = 2;";
    translator.BeginParse(text.c_str());
    // Parse returns the place where matching stopped, so reaching the end pointer means the whole
    // text was taken.
    ASSERT_EQ(translator.Parse(text.c_str(), text.c_str() + text.size()), text.c_str() + text.size());
    struct Expected {
        const char* name;
        const char* typeText;
        std::int32_t typeCode;
        std::int32_t arraySize;
        const char* initialiser;
    };
    // A declaration with two names makes two records. The keyword is kept as typeText while
    // typeCode is reduced to the value type, so polyintin becomes DspInt. The initialiser text
    // includes its equals sign.
    const Expected expected[] = {
        {"a", "double", DspDouble, 0, ""}, {"b", "double", DspDouble, 0, ""},  {"n", "polyintin", DspInt, 0, ""},
        {"f", "floatarrayin", DspFloat, 8, ""}, {"o", "streamboolout", DspBool, 0, ""}, {"c", "float", DspFloat, 0, "= 2"},
    };
    const auto& records = translator.GetDeclarations();
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(records[i]->name, expected[i].name);
        EXPECT_EQ(records[i]->typeText, expected[i].typeText);
        EXPECT_EQ(records[i]->typeCode, expected[i].typeCode);
        EXPECT_EQ(records[i]->arraySize, expected[i].arraySize);
        EXPECT_EQ(records[i]->initialiser, expected[i].initialiser);
        EXPECT_EQ(records[i]->flags, 0);
    }
    EXPECT_EQ(translator.GetArraySize("f"), 8);
    EXPECT_EQ(translator.GetArraySize("n"), 0);
    EXPECT_EQ(translator.GetArraySize("nothing"), 0);
    EXPECT_EQ(translator.GetDeclaredType("b"), DspDouble);
    EXPECT_EQ(translator.GetDeclaredType("o"), DspBool);
    // An undeclared name answers as a float with array size 0, so these two getters cannot tell it
    // from a declared float scalar.
    EXPECT_EQ(translator.GetDeclaredType("nothing"), DspFloat);
    translator.EndTranslation();
    EXPECT_TRUE(translator.GetDeclarations().empty());
}

TEST(DspTranslate, TwoThreadsTranslatingAtOnceGetTheirOwnResults) {
    std::string first = "float a;", second = "int b;";
    for (int i = 0; i < 2000; ++i) {
        first += " float a" + std::to_string(i) + ";";
        second += " int b" + std::to_string(i) + ";";
    }
    const std::string firstText = Translate(first.c_str()), secondText = Translate(second.c_str());
    // A failed translation can give an empty text, and two empty texts would match in the threads
    // without testing anything.
    ASSERT_FALSE(firstText.empty());
    ASSERT_FALSE(secondText.empty());
    std::vector<std::thread> threads;
    int wrong[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        // Each thread takes t by value and counts in its own element of wrong, which is read after
        // the joins, so no lock is needed. The sources differ in type, so text leaking from one
        // translation into the other would show.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                const std::string& source = t == 0 ? first : second;
                if (Translate(source.c_str()) != (t == 0 ? firstText : secondText)) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}
