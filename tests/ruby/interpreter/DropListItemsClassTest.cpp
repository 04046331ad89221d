// Ruby's DropListItems over the drop list's item model: its items as Hashes, the highest
// selectable index, lookups by index and the Marshal form.
#include "ruby/DropListItemsClass.h"

#include <gtest/gtest.h>

#include "support/RubyEval.h"

namespace {

using qm::test::RubyEval;

// The markers << and >> open and close a submenu and are not items, so six comma-separated parts
// give a count of 4. The item before << becomes the popup and takes no index, which leaves 0, 1
// and 2 for b, c and d.
TEST(RubyDropListItems, SubmenuItemsTakeTheLevelAndTheOpenerIsAPopupWithoutIndex) {
    EXPECT_EQ(RubyEval("d = DropListItems.new('a,<<,b,c,>>,d'); [d.count, d.items, d.highestIndex]"),
              "[4, \"a,<<,b,c,>>,d\", 2]");
    EXPECT_EQ(RubyEval("DropListItems.new('a,<<,b,c,>>,d').options"),
              "[{:text=>\"a\", :index=>-1, :level=>0, :isPopup=>true}, {:text=>\"b\", :index=>0, :level=>1, "
              ":isPopup=>false}, {:text=>\"c\", :index=>1, :level=>1, :isPopup=>false}, {:text=>\"d\", :index=>2, "
              ":level=>0, :isPopup=>false}]");
    // -1 is the index popups carry.
    EXPECT_EQ(RubyEval("d = DropListItems.new('a,<<,b,c,>>,d'); [d.getOptionByIndex(1) == d.options[2], "
                       "d.getOptionByIndex(3), d.getOptionByIndex(-1)[:text]]"),
              "[true, nil, \"a\"]");
    // A row of dashes uses up an index but cannot be looked up: x is 0, the dashes are 1 and
    // answer nil, y is 2.
    EXPECT_EQ(RubyEval("d = DropListItems.new('x,-----,y'); [d.getOptionByIndex(1), d.getOptionByIndex(2)[:text]]"),
              "[nil, \"y\"]");
}

TEST(RubyDropListItems, EmptyModelsCopiesAndTheMarshalForm) {
    // The highest index of an empty model is 0, so only the count tells that there is nothing to
    // select.
    EXPECT_EQ(RubyEval("d = DropListItems.new; [d.count, d.items, d.highestIndex, d.options]"), "[0, \"\", 0, []]");
    // Running initialize again on the copy replaces its items and must leave the original's
    // untouched.
    EXPECT_EQ(RubyEval("a = DropListItems.new('p,q'); b = a.dup; b.send(:initialize, 'z'); [a.items, b.items, "
                       "a._dump(0)]"),
              "[\"p,q\", \"z\", \"p,q\"]");
    // The Marshal form is the item text with its markers, so submenus are rebuilt by parsing it
    // again.
    EXPECT_EQ(RubyEval("Marshal.load(Marshal.dump(DropListItems.new('a,<<,b'))).options.map { |o| o[:text] }"),
              "[\"a\", \"b\"]");
    EXPECT_EQ(RubyEval("DropListItems._load(3)"), "<TypeError>");
}

}  // namespace
