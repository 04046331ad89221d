// Ruby's Frame: samples made, resized, read, written, copied and stored in Marshal's text form.
#include "ruby/Frame.h"

#include <gtest/gtest.h>

#include <string>

#include "support/RubyEval.h"

namespace {

using qm::test::RubyEval;

// Sample k of n is the sine at k/n of a full turn, so four samples fall on 0, 1, 0 and -1. The
// tolerance is needed because a computed sine of pi is not exactly 0. An empty frame has to pass
// through without a sample being written.
TEST(RubyFrame, FillSineHoldsOnePeriod) {
    EXPECT_EQ(RubyEval("f = Frame.new(4).fill_sine; [f.size, f.to_array.zip([0, 1, 0, -1]).all? { |s, e| (s - e).abs "
                       "< 1e-6 }]"),
              "[4, true]");
    EXPECT_EQ(RubyEval("Frame.new(0).fill_sine.to_array"), "[]");
}

TEST(RubyFrame, ConstructionTakesACountOrAnArrayAndAnythingElseGivesAnEmptyFrame) {
    // The inspected result, or the class of the exception in angle brackets.
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Array elements that are not numbers become 0.0 instead of raising, and a count too large for
    // a native integer, such as 2**70, gives an empty frame rather than a RangeError.
    for (const Case& c : {Case{"Frame.new(3).to_array", "[0.0, 0.0, 0.0]"},
                          Case{"Frame.new([1, 2.5, 'x', nil]).to_array", "[1.0, 2.5, 0.0, 0.0]"},
                          Case{"Frame.new('3').size", "0"},
                          Case{"Frame.new(2**70).size", "0"},
                          // A negative count leaves the frame as it was.
                          Case{"f = Frame.new([1, 2]); f.send(:initialize, -1); f.to_array", "[1.0, 2.0]"},
                          Case{"Frame.new", "<ArgumentError>"},
                          Case{"Frame.new(0).data", "0"}}) {
        EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
    }
}

TEST(RubyFrame, ResizeKeepsWhatFitsAndANegativeCountEmptiesIt) {
    // Ruby evaluates the elements from left to right and to_array takes a snapshot, so each resize
    // starts from the size the one before it left. Samples added at the end are 0.0.
    EXPECT_EQ(RubyEval("f = Frame.new([1, 2, 3]); [f.resize(5).to_array, f.resize(2).to_array, f.resize(2).size]"),
              "[[1.0, 2.0, 3.0, 0.0, 0.0], [1.0, 2.0], 2]");
    // Unlike initialize with -1, which changes nothing, resize with a negative count drops the
    // samples. The frame stays usable: growing it to 1 afterwards gives a fresh 0.0, not the old
    // 1.0.
    EXPECT_EQ(RubyEval("f = Frame.new([1, 2, 3]).resize(-4); [f.size, f.to_array, f._dump(0), f.resize(1).to_array]"),
              "[0, [], \"0\", [0.0]]");
    EXPECT_EQ(RubyEval("Frame.new(1).resize('2')"), "<TypeError>");
}

TEST(RubyFrame, IndexesOutsideTheSamplesReadNilAndWriteNothing) {
    // Index -1 does not count from the end as it does for an Array. The variable w is 9 although
    // nothing was stored, because a Ruby assignment yields its right-hand side. A String written
    // at a valid index stores 0.0.
    EXPECT_EQ(RubyEval("f = Frame.new([1, 2, 3]); w = (f[3] = 9); f[-1] = 9; f[1] = 'x'; f[2] = 7; "
                       "[f[3], f[-1], f[0], w, f.to_array]"),
              "[nil, nil, 1.0, 9, [1.0, 0.0, 7.0]]");
    EXPECT_EQ(RubyEval("Frame.new(1)[nil]"), "<TypeError>");
    EXPECT_EQ(RubyEval("Frame.new(1)['0'] = 1"), "<TypeError>");
}

TEST(RubyFrame, ADupIsIndependent) {
    // Writing and resizing the copy both leave the original alone, so the two share no sample
    // storage.
    EXPECT_EQ(RubyEval("a = Frame.new([1, 2]); b = a.dup; b[0] = 5; b.resize(3); [a.to_array, b.to_array]"),
              "[[1.0, 2.0], [5.0, 2.0, 0.0]]");
    EXPECT_EQ(RubyEval("Frame.new(1).send(:initialize_copy, 'x')"), "<TypeError>");
}

// Samples are written with six decimals. The values here fit that exactly; finer ones would come
// back rounded.
TEST(RubyFrame, DumpAndLoadCarryTheSamplesThroughMarshal) {
    EXPECT_EQ(RubyEval("Frame.new([0.5, -1])._dump(0)"), "\"2:0.500000:-1.000000\"");
    EXPECT_EQ(RubyEval("Marshal.load(Marshal.dump([Frame.new([0.25, -3])])).map(&:to_array)"), "[[0.25, -3.0]]");
    // The loaded object takes the class _load was called on, which keeps subclasses intact.
    EXPECT_EQ(RubyEval("class QmFrame < Frame; end; f = QmFrame._load('1:2'); [f.class, f.to_array]"),
              "[QmFrame, [2.0]]");
}

// A count that disagrees with the samples in the text takes the samples there are.
TEST(RubyFrame, LoadTakesTheSamplesPresentAndRefusesAnythingButAString) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The samples in the text decide the size: '5:1:2' gives two and '1:1:2' gives two as well. A
    // negative count gives an empty frame even with a sample behind it, and a count of two billion
    // without samples also ends up empty.
    for (const Case& c : {Case{"3:1:2:3", "[1.0, 2.0, 3.0]"}, Case{"5:1:2", "[1.0, 2.0]"},
                          Case{"1:1:2", "[1.0, 2.0]"}, Case{"2:x:4", "[0.0, 4.0]"}, Case{"-3:1", "[]"},
                          Case{"2000000000", "[]"}, Case{"", "[]"}}) {
        EXPECT_EQ(RubyEval(std::string("Frame._load('") + c.text + "').to_array"), c.expected) << c.text;
    }
    EXPECT_EQ(RubyEval("Frame._load(5)"), "<TypeError>");
    // nil is refused as well, not read as an empty text.
    EXPECT_EQ(RubyEval("Frame._load(nil)"), "<TypeError>");
}

}  // namespace
