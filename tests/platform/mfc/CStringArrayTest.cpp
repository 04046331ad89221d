/*
 * Checks that CStringArray keeps its elements in order through edits, and that a bad index throws
 * and leaves the contents as they were.
 */
#include "platform/mfc/CStringArray.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The bar after each element makes empty ones visible: "a" and "" give "a||".
std::string Joined(const CStringArray& a) {
    std::string out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out += std::string(a[i].View()) + "|";
    return out;
}

TEST(CStringArray, EditsKeepOrder) {
    CStringArray a;
    EXPECT_EQ(a.Add("a"), 0);
    EXPECT_EQ(a.Add("c"), 1);
    a.InsertAt(1, "b");
    a.InsertAt(3, "d");  // at the size: appends
    EXPECT_EQ(Joined(a), "a|b|c|d|");
    a.SetAt(0, "A");
    a[3] = "D";
    // The second argument is a count, so "b" and "c" go.
    a.RemoveAt(1, 2);
    EXPECT_EQ(Joined(a), "A|D|");
    EXPECT_EQ(a.GetCount(), 2);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CStringArray, BadIndexesThrowAndChangeNothing) {
    CStringArray a;
    a.Add("x");
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a.GetAt(-1), std::out_of_range);
    EXPECT_THROW(a.SetAt(1, "y"), std::out_of_range);
    // Index 0 exists, but two elements from there do not.
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    EXPECT_THROW(a.InsertAt(2, "y"), std::out_of_range);
    EXPECT_EQ(Joined(a), "x|");
}

}  // namespace
