/*
 * Checks CString, whose copies share one buffer until one of them is written; the written one then
 * gets its own, and the others must not notice. The other tests fix the edge rules: slices clamp
 * to the text, failed searches give -1, edits return a count or the new length, and the length is
 * kept apart from the terminator, so a text may contain nulls. Several edits are given a pointer
 * into the string's own buffer, whose characters must stay readable until they are copied.
 */
#include "platform/mfc/CString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(CStringSharing, CopiesShareUntilOneIsWritten) {
    CString a("shared text");
    CString b = a;
    CString c;
    c = b;
    EXPECT_TRUE(a.SharesBufferWith(b));
    EXPECT_TRUE(a.SharesBufferWith(c));

    b.SetAt(0, 'S');
    EXPECT_FALSE(a.SharesBufferWith(b));
    EXPECT_TRUE(a.SharesBufferWith(c));
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(b, "Shared text");

    // A writable pointer is handed out, so c must stop sharing with a before the caller writes.
    // ReleaseBuffer without a length then measures up to the terminating null.
    char* p = c.GetBuffer(20);
    p[0] = 'X';
    c.ReleaseBuffer();
    EXPECT_EQ(c, "Xhared text");
    EXPECT_EQ(a, "shared text");

    CString d = a;
    d += "!";
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(d, "shared text!");

    CString e = a;
    e.MakeUpper();
    EXPECT_EQ(a, "shared text");
}

TEST(CStringSharing, ThreadsCopyingAndReadingOneStringAreSafe) {
    const CString source("a string that many threads copy and read");
    // The threads only count mismatches; the checks run after all of them have been joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CString copy = source;
                CString other(copy);
                // Index 2 is the "s" of "string", so both the length and the content of the copy
                // are looked at.
                if (other.GetLength() != source.GetLength() || other.GetAt(2) != 's') ++mismatches;
                if (i % 100 == 0) {
                    other += "x";  // a write detaches only this copy
                    if (source.GetLength() + 1 != other.GetLength()) ++mismatches;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(source, "a string that many threads copy and read");
}

TEST(CStringAccess, SlicesClampToTheText) {
    CString s("abcdef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(4, 10), "ef");
    EXPECT_EQ(s.Mid(10), "");
    // The start is clamped to 0 but the count stays 2, so the result is "ab" and not an empty
    // text.
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Left(3), "abc");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(10), "abcdef");
    // Past the end the result is 0 and no exception.
    EXPECT_EQ(s.GetAt(10), 0);
}

TEST(CStringSearch, FindsCharactersAndTexts) {
    CString s("one two one");
    EXPECT_EQ(s.Find('o'), 0);
    EXPECT_EQ(s.Find('o', 1), 6);
    EXPECT_EQ(s.Find("one", 1), 8);
    EXPECT_EQ(s.Find("three"), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find('o', 99), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    // The earliest match in the text wins, not the order of the set: "t" stands at 4, "w" at 5.
    EXPECT_EQ(s.FindOneOf("wt"), 4);
    EXPECT_EQ(CString("").Find(""), 0);
}

TEST(CStringEdit, TrimCaseReplaceRemoveInsertDelete) {
    CString s(" \t x y \r\n");
    // Trim edits the string itself, so each check works on a copy of s.
    EXPECT_EQ(CString(s).Trim(), "x y");
    EXPECT_EQ(CString(s).TrimLeft(), "x y \r\n");
    EXPECT_EQ(CString(s).TrimRight(), " \t x y");
    EXPECT_EQ(CString("xxabxx").Trim('x'), "ab");
    EXPECT_EQ(CString("-+ab+-").Trim("+-"), "ab");
    // The ß passes through unchanged while the ASCII letters around it are raised.
    EXPECT_EQ(CString("Straße Ab").MakeUpper(), "STRAßE AB");
    EXPECT_EQ(CString("ABC").MakeLower(), "abc");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");

    CString r("a.b.c");
    EXPECT_EQ(r.Replace(".", "::"), 2);
    EXPECT_EQ(r, "a::b::c");
    EXPECT_EQ(r.Replace(':', '-'), 4);
    EXPECT_EQ(r, "a--b--c");
    // An empty search text would match everywhere, so it replaces nothing.
    EXPECT_EQ(r.Replace("", "x"), 0);
    EXPECT_EQ(r.Remove('-'), 4);
    EXPECT_EQ(r, "abc");
    EXPECT_EQ(r.Insert(1, "XY"), 5);
    EXPECT_EQ(r, "aXYbc");
    // A position past the end is clamped to it, so this appends and returns the new length, 6.
    EXPECT_EQ(r.Insert(99, '!'), 6);
    EXPECT_EQ(r.Delete(1, 2), 4);
    EXPECT_EQ(r, "abc!");
    // Only one character is left from index 3, so the count of 10 shrinks to 1.
    EXPECT_EQ(r.Delete(3, 10), 3);
    EXPECT_EQ(r, "abc");
}

TEST(CStringEdit, SelfAppendAndSelfAssign) {
    CString s("ab");
    // Source and target are the same text, so growing must not release the old characters before
    // they are copied.
    s += s;
    EXPECT_EQ(s, "abab");
    // The source lies inside the string that is being overwritten.
    s = s.GetString() + 1;
    EXPECT_EQ(s, "bab");
    s.Append(s.GetString(), s.GetLength());
    EXPECT_EQ(s, "babbab");
}

TEST(CStringEdit, AppendsIntoSpareRoomKeepTheSharingAndSelfReferenceRules) {
    // A block with room to spare, so the appends below take the in-place path.
    CString a("room");
    a.Preallocate(64);
    CString shared = a;
    // The spare room is in a block that a uses too, so the append must go to a block of its own.
    shared += "!";
    EXPECT_EQ(a, "room");
    EXPECT_EQ(shared, "room!");
    EXPECT_FALSE(a.SharesBufferWith(shared));

    a.Append(a.GetString(), a.GetLength());
    EXPECT_EQ(a, "roomroom");
    // From index 2 the text reads "omroom", and its first three characters are "omr".
    a.Append(a.GetString() + 2, 3);
    EXPECT_EQ(a, "roomroomomr");
    // The null counts as a character: 11 + 1 = 12, with the terminator after it at index 12.
    a.AppendChar('\0');
    EXPECT_EQ(a.GetLength(), 12);
    EXPECT_EQ(a.GetString()[12], '\0');

    CString target("a text long enough to hold the next ones");
    CString copy = target;
    target.SetString("short", 5);
    EXPECT_EQ(target, "short");
    EXPECT_EQ(copy, "a text long enough to hold the next ones");
    // Characters 2 to 5 go to 0 to 3, so source and target overlap if the block is reused.
    copy.SetString(copy.GetString() + 2, 4);
    EXPECT_EQ(copy, "text");
    copy.SetString("ignored", 0);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(CStringEdit, TokenizeSkipsEmptyTokens) {
    CString s(",a,,b c,");
    int pos = 0;
    std::vector<CString> tokens;
    // pos carries the progress between calls and turns -1 once no token is left, so the loop tests
    // pos and not the text. Comma and space each separate, which splits "b c".
    for (CString t = s.Tokenize(", ", pos); pos != -1; t = s.Tokenize(", ", pos)) tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], "a");
    EXPECT_EQ(tokens[1], "b");
    EXPECT_EQ(tokens[2], "c");
}

TEST(CStringFormat, PrintfSemantics) {
    CString s;
    s.Format("%d|%5.2f|%s|%c|%x|%%", -12, 3.14159, "txt", 'q', 255u);
    EXPECT_EQ(s, "-12| 3.14|txt|q|ff|%");
    s.AppendFormat("[%03d]", 7);
    EXPECT_EQ(s, "-12| 3.14|txt|q|ff|%[007]");
    CString longText;
    // Long enough to show that the result is not cut to a small fixed buffer.
    longText.Format("%s", std::string(5000, 'w').c_str());
    EXPECT_EQ(longText.GetLength(), 5000);
}

TEST(CStringCompare, OrderingAndNoCase) {
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE("abc" == CString("abc"));
    EXPECT_TRUE(CString("abc") != CString("abd"));
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    // By plain byte value "B" (0x42) would come before "a" (0x61); ignoring case reverses that.
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    EXPECT_TRUE(CString() == "");
    EXPECT_TRUE(CString().IsEmpty());
}

TEST(CStringBuffer, GetBufferReleaseBufferSetsTheLength) {
    CString s;
    // Asking for 10 characters leaves room for the terminator as well, hence the 11 passed to
    // snprintf.
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 10);
    p = s.GetBuffer();
    // An explicit length cuts the text there, without looking for a null.
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, "0123");
    CString e;
    e.GetBuffer();
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());
    // The given length keeps the null in the middle; measuring up to it would give 2.
    CString z("ab\0cd", 5);
    EXPECT_EQ(z.GetLength(), 5);
    EXPECT_EQ(z.Right(2), "cd");
}

TEST(CStringConstruct, FromCharsAndViews) {
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString('x', 0), "");
    // The cast picks the const char* constructor, which takes null as empty text.
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(CString(std::string_view("view")), "view");
    EXPECT_EQ(CString("abc") + 'd' + CString("e") + "f", "abcdef");
    EXPECT_EQ('<' + CString("x"), "<x");
}

}  // namespace
