/*
 * Pins down the string helpers by their exact results: splitting and joining lists, cutting at a
 * separator, prefix tests, escaping, class id text, path ends and printf-style formatting. Many
 * tests run a table of cases through one helper and print the input on failure, and helpers that
 * change their argument in place get a fresh CString per case. Two converters move lists between
 * CString and std::string, so that expectations can be written as plain string lists. The fixture
 * at the end puts a comma-decimal locale in force, for the process and then for the thread, and
 * expects formatted numbers to keep their point.
 */
#include "platform/StringUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

#include "platform/mfc/CStringArray.h"
#include "support/MissingTool.h"

namespace {

std::vector<std::string> ToStd(const std::vector<CString>& list) {
    std::vector<std::string> out;
    for (const CString& s : list) out.emplace_back(s.View());
    return out;
}

std::vector<CString> ToCStrings(const std::vector<std::string>& list) {
    std::vector<CString> out;
    for (const std::string& s : list) out.emplace_back(std::string_view(s));
    return out;
}

// One call of SplitString with the tokens it must append. The expected tokens are trimmed at both
// ends, and empty ones between separators are kept: "1 2  3" split at a space gives 1, 2, an empty
// token and 3.
struct SplitCase {
    const char* text;
    const char* separator;
    // Trims the whole text before it is split, which matters where a line end closes it:
    // "a\r\nb\r\n" gives a, b and an empty token without it, and just a and b with it.
    bool trimFirst;
    // Lets a line end separate tokens in addition to the separator. A separator directly before a
    // line end counts as one break with it, so "a,\r\nb" gives two tokens and no empty one between
    // them.
    bool lineEnds;
    std::vector<std::string> tokens;
};

// Blank text gives no token at all, while a separator at either end of a text does give an empty
// one: "a,b," has three tokens. Callers that count tokens depend on this difference.
const SplitCase kSplitCases[] = {
    {"a,,b", ",", false, false, {"a", "", "b"}},
    {"a, b , c", ",", false, false, {"a", "b", "c"}},
    {" \t\r\n\v\f ", ",", false, false, {}},
    {"", ",", false, false, {}},
    {"a,b,", ",", false, false, {"a", "b", ""}},
    {",a", ",", false, false, {"", "a"}},
    {"  single  ", ",", false, false, {"single"}},
    {"1 2  3", " ", false, false, {"1", "2", "", "3"}},
    {"a::b::c", "::", false, false, {"a", "b", "c"}},
    // Line ends.
    {"a\r\nb\r\n", ",", false, true, {"a", "b", ""}},
    {"a\r\nb\r\n", ",", true, true, {"a", "b"}},
    {"a,\r\nb", ",", false, true, {"a", "b"}},
    {"a\r\nb,c", ",", false, true, {"a", "b", "c"}},
    {"a\r\nb", "\r\n", false, true, {"a", "b"}},
    {"a\r\nb", ",", false, false, {"a\r\nb"}},
    // An empty separator cannot split; the text stays whole.
    {" a,b ", "", false, false, {"a,b"}},
};

TEST(StringUtilsResourceString, LoadsAndFillsTheResourceText) {
    EXPECT_STREQ(ResourceString(19257), "Schematic Load: a link was read without a module.");
    // The arguments fill the text's placeholders in order: 12 becomes the number in parentheses
    // and Inner the quoted module name.
    EXPECT_STREQ(ResourceString(19255, 12, "Inner"),
                 "Schematic Load: the source component (12) of a link is missing in module \"Inner\".");
    // The lowest and highest 16-bit ids have no text here and must give an empty string.
    EXPECT_TRUE(ResourceString(0).IsEmpty());
    EXPECT_TRUE(ResourceString(65535).IsEmpty());
}

TEST(StringUtilsSplitString, Cases) {
    for (const SplitCase& c : kSplitCases) {
        std::vector<CString> list;
        SplitString(c.text, list, c.separator, c.trimFirst, c.lineEnds);
        EXPECT_EQ(ToStd(list), c.tokens) << "text [" << c.text << "] separator [" << c.separator << "] trimFirst "
                                         << c.trimFirst << " lineEnds " << c.lineEnds;
    }
}

TEST(StringUtilsSplitString, AppendsToTheList) {
    // An entry already in the list shows that splitting adds to the list and does not clear it
    // first.
    std::vector<CString> list = ToCStrings({"kept"});
    SplitString("x:y", list, ":", false, false);
    EXPECT_EQ(ToStd(list), (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(StringUtilsSplitFirstToken, Cases) {
    struct Case {
        const char* source;
        const char* token;
        const char* rest;
    } cases[] = {
        {"1:2:3", "1", "2:3"}, {"abc", "abc", ""}, {"abc:", "abc", ""}, {":x", "", "x"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        // The helper changes its source: the token and its separator are cut off the front and the
        // rest stays. Without a separator the whole text is the token and the source ends up
        // empty.
        CString source = c.source;
        EXPECT_EQ(SplitFirstToken(source, ':'), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

TEST(StringUtilsSplitFirstToken, RepeatedCallsTakeTheSourceApart) {
    CString source = "1:2:3";
    // The loop ends because a call removes at least the token and its separator. It cannot see an
    // empty last token: "abc:" leaves the same empty source as "abc" does.
    std::vector<CString> tokens;
    while (!source.IsEmpty()) tokens.push_back(SplitFirstToken(source, ':'));
    EXPECT_EQ(ToStd(tokens), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(StringUtilsSplitAtFirst, Cases) {
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    } cases[] = {
        {"key=value=x", "key", "value=x"}, {"novalue", "novalue", ""}, {"=v", "", "v"}, {"k=", "k", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text, so a case with an empty part passes only if the helper
        // overwrites them. "novalue" and "k=" both leave the second part empty, so a caller cannot
        // tell a missing separator from a missing value.
        CString before = "stale", after = "stale";
        SplitAtFirst(c.text, '=', before, after);
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
}

TEST(StringUtilsJoinStrings, Cases) {
    struct Case {
        std::vector<std::string> list;
        const char* initial;
        // Without skipping, separators follow the position in the list, so an empty first entry
        // still gives ";x". With skipping, an empty entry takes its separator along and the same
        // list gives "x".
        bool skipEmpty;
        const char* expected;
    } cases[] = {
        {{"x", "", "y"}, "", false, "x;;y"},
        {{"x", "", "y"}, "", true, "x;y"},
        {{"", "x"}, "", false, ";x"},
        {{"", "x"}, "", true, "x"},
        {{"x", "y"}, "pre", false, "prex;y"},  // not cleared, and no separator before the first
        {{}, "pre", false, "pre"},
        {{"", ""}, "", true, ""},
    };
    for (const Case& c : cases) {
        CString text = c.initial;
        JoinStrings(ToCStrings(c.list), text, ";", c.skipEmpty);
        EXPECT_EQ(text, c.expected) << "skipEmpty " << c.skipEmpty << " initial [" << c.initial << "]";
    }
}

TEST(StringUtilsStartsWith, Cases) {
    struct Case {
        const char* text;
        const char* prefix;
        // Expected results of the case-sensitive and the case-blind test for the same pair. An
        // empty prefix matches nothing in either, not even an empty text.
        bool exact;
        bool noCase;
    } cases[] = {
        {"abc", "", false, false},
        {"", "", false, false},
        {"abcdef", "abc", true, true},
        {"ABCdef", "abc", false, true},
        {"abc", "abc", true, true},
        {"ab", "abc", false, false},
        {"xabc", "abc", false, false},
        {"[Key]", "[k", false, true},
        // Only ASCII letters fold: Windows-1252 upper and lower A umlaut stay different.
        {"\xC4x", "\xE4", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartsWith(c.text, c.prefix), c.exact) << c.text << " / " << c.prefix;
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.noCase) << c.text << " / " << c.prefix;
    }
}

TEST(StringUtilsEscape, ExactForms) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a\tb", "a\\tb"},
        {"C:\\dir\n", "C:\\\\dir\\n"},
        {"\r\n", "\\r\\n"},
        {"\\t", "\\\\t"},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        // The result tells whether the text was changed. The backslash has to be escaped too, or
        // an original backslash followed by t could not be told from an escaped tab.
        EXPECT_TRUE(EscapeControlChars(text)) << c.text;
        EXPECT_EQ(text, c.escaped);
        EXPECT_TRUE(UnescapeControlChars(text)) << c.escaped;
        EXPECT_EQ(text, c.text);
    }
}

TEST(StringUtilsEscape, RoundTrips) {
    // Texts where a backslash meets the escape letters are the ones a sequence of replacements
    // would get wrong.
    const char* texts[] = {
        "",        "plain text", "tab\there", "a\\b",        "line1\r\nline2", "\\t literal",
        "\\\\n",   "\\\\\\",     "end\\",     "\\\t\r\n\\", "\\r\\n\\t",       "x\\\ty",
    };
    // Take the text of a backslash and a t: escaping doubles the backslash, and reading from left
    // to right turns the pair back into one and leaves the t alone. Replacing all "\t" sequences
    // first would find one inside and produce a tab.
    for (const char* original : texts) {
        CString text = original;
        // Both directions must report a change for exactly the texts that hold a backslash or one
        // of the three control characters.
        bool needsEscape = std::string_view(original).find_first_of("\\\t\r\n") != std::string_view::npos;
        EXPECT_EQ(EscapeControlChars(text), needsEscape) << original;
        EXPECT_EQ(std::string_view(text.View()).find_first_of("\t\r\n"), std::string_view::npos) << original;
        EXPECT_EQ(UnescapeControlChars(text), needsEscape) << original;
        EXPECT_EQ(text, original);
    }
}

// A backslash before an unknown letter or at the end of the text is no escape. It stays, and the
// result says that nothing was changed.
TEST(StringUtilsEscape, UnescapeLeavesOtherBackslashesAlone) {
    const char* texts[] = {"\\x", "trailing\\", "no escapes"};
    for (const char* original : texts) {
        CString text = original;
        EXPECT_FALSE(UnescapeControlChars(text)) << original;
        EXPECT_EQ(text, original);
    }
}

TEST(StringUtilsClsid, FormatsUpperCaseBracedText) {
    // Digits in mixed case show that the output is upper case throughout. The first two bytes of
    // the last field form the fourth group, 0123, and the other six the fifth.
    const GUID id{0x0123ABCD, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    CString text = ClsidToString(id);
    EXPECT_EQ(text, "{0123ABCD-9ABC-DEF0-0123-456789ABCDEF}");
    // 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(text.GetLength(), 38);

    GUID back{};
    EXPECT_TRUE(StringToClsid(text, back));
    EXPECT_TRUE(back == id);
}

TEST(StringUtilsClsid, ZeroGuidKeepsLeadingZeros) {
    EXPECT_EQ(ClsidToString(GUID{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(StringUtilsClsid, AcceptsLowerCaseDigits) {
    GUID id{};
    ASSERT_TRUE(StringToClsid("{0123abcd-9abc-def0-0123-456789abcdef}", id));
    EXPECT_EQ(ClsidToString(id), "{0123ABCD-9ABC-DEF0-0123-456789ABCDEF}");
}

TEST(StringUtilsClsid, InvalidTextGivesZeroGuid) {
    const char* texts[] = {
        "",
        "not a class id",
        "0123ABCD-9ABC-DEF0-0123-456789ABCDEF",      // no braces
        "{0123ABCD-9ABC-DEF0-0123-456789ABCDEG}",    // not a hex digit
        "{0123ABCD-9ABC-DEF0-0123-456789ABCDEF} ",   // trailing text
        " {0123ABCD-9ABC-DEF0-0123-456789ABCDEF}",   // leading text
        "{0123ABCD-9ABC-DEF0-0123-456789ABCDE}",     // one digit short
        "{0123ABCD9-ABC-DEF0-0123-456789ABCDEF}",    // hyphen out of place
        "{0123ABCD-9ABC-DEF0-0123+456789ABCDEF}",    // wrong separator
        "(0123ABCD-9ABC-DEF0-0123-456789ABCDEF)",    // wrong brackets
    };
    for (const char* text : texts) {
        // The target starts with no zero byte, so the comparison below proves that a failed parse
        // clears the whole id and leaves no half-read fields behind.
        GUID id{0xFFFFFFFF, 0xFFFF, 0xFFFF, {1, 2, 3, 4, 5, 6, 7, 8}};
        EXPECT_FALSE(StringToClsid(text, id)) << text;
        EXPECT_TRUE(id == GUID{}) << text;
    }
}

// An empty path stays empty, since a lone separator would turn it into the root. A slash at the
// end counts as a separator and gets no backslash after it.
TEST(StringUtilsAddTrailingPathSeparator, Cases) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ""}, {"C:\\dir/", "C:\\dir/"}, {"C:\\dir\\", "C:\\dir\\"}, {"C:\\dir", "C:\\dir\\"}, {"a", "a\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddTrailingPathSeparator(c.path), c.expected) << c.path;
}

TEST(StringUtilsRemoveCharacters, Cases) {
    struct Case {
        const char* text;
        const char* set;
        const char* expected;
    } cases[] = {
        {"a-b_c-d", "-_", "abcd"}, {"a-b", "", "a-b"}, {"---", "-", ""}, {"abc", "xyz", "abc"}, {"", "a", ""},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        RemoveCharacters(text, c.set);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.set;
    }
}

TEST(StringUtilsAppendToStringArray, AppendsInOrderWithoutClearing) {
    CStringArray array;
    array.Add("z");
    AppendToStringArray(ToCStrings({"a", "", "b"}), array);
    ASSERT_EQ(array.GetSize(), 4);
    EXPECT_EQ(array[0], "z");
    EXPECT_EQ(array[1], "a");
    EXPECT_EQ(array[2], "");
    EXPECT_EQ(array[3], "b");
}

TEST(StringUtilsFormatString, FormatsWithoutCutting) {
    // The width 5 covers the whole number, point included, so it is filled up with zeros to 002.2.
    // 2.25 is exact in binary, so one decimal is a tie, which goes to the even digit 2.
    EXPECT_EQ(FormatString("%d-%s-%05.1f", 42, "x", 2.25), "42-x-002.2");
    // Long enough to show up a fixed formatting buffer: 5000 characters and the two brackets must
    // give 5002.
    std::string longText(5000, 'q');
    CString formatted = FormatString("<%s>", longText.c_str());
    EXPECT_EQ(formatted.GetLength(), 5002);
    EXPECT_EQ(formatted, ("<" + longText + ">").c_str());
}

// Sets a numeric locale whose decimal separator is a comma, and puts the old one back.
class StringUtilsCommaLocale : public ::testing::Test {
protected:
    static constexpr const char* kCandidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};

    struct NumberCase {
        const char* format;
        double value;
        const char* expected;
    };
    static constexpr NumberCase kNumbers[] = {
        {"%.2f", 1.5, "1.50"}, {"%g", 0.25, "0.25"}, {"%.3e", 12346.0, "1.235e+04"}, {"%f", -3.0, "-3.000000"},
    };

    // Looks for an installed locale without putting one in force; the tests do that themselves.
    // The loop stops at the first name that newlocale accepts.
    void SetUp() override {
        // The name is copied into a string, because the C library may overwrite the storage behind
        // the returned pointer at the next setlocale call.
        m_saved = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : kCandidates) {
            locale_t probe = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
            if (!probe) continue;
            freelocale(probe);
            m_name = name;
            return;
        }
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no comma-decimal locale installed (de_DE.UTF-8 from the locales package is needed)");
    }

    // Runs after a failed or skipped test as well, so the comma does not leak into later tests of
    // the process.
    void TearDown() override { std::setlocale(LC_NUMERIC, m_saved.c_str()); }

    // The locale really is in force for the C library, or the test would prove nothing.
    static void ExpectCommaInCLibrary() {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", 1.5);
        ASSERT_STREQ(buffer, "1,50");
    }

    static void ExpectNumbersInCLocale() {
        for (const NumberCase& c : kNumbers) EXPECT_EQ(FormatString(c.format, c.value), c.expected) << c.format;
    }

    std::string m_saved;
    std::string m_name;
};

TEST_F(StringUtilsCommaLocale, ProcessLocaleDoesNotChangeNumbers) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, m_name.c_str()), nullptr);
    ExpectCommaInCLibrary();
    ExpectNumbersInCLocale();
}

TEST_F(StringUtilsCommaLocale, ThreadLocaleDoesNotChangeNumbers) {
    // The copy of the global locale supplies the categories that the mask leaves out. On success
    // newlocale takes that copy over, so there is just the result to free.
    locale_t comma = newlocale(LC_NUMERIC_MASK, m_name.c_str(), duplocale(LC_GLOBAL_LOCALE));
    ASSERT_NE(comma, static_cast<locale_t>(nullptr));
    locale_t previous = uselocale(comma);
    ExpectCommaInCLibrary();
    ExpectNumbersInCLocale();
    // The thread has to leave the locale before it is freed, as freeing a locale in use is
    // undefined.
    uselocale(previous);
    freelocale(comma);
}

}  // namespace
