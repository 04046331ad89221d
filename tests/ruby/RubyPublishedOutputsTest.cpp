// The values a Ruby code component publishes for its outputs, and the pulls that read them on
// other threads.
#include "ruby/RubyPublishedOutputs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Kind = PublishedValue::Kind;

// Kind, number and text are set independently, so a row can let them disagree and show which one a
// pull reads: a String item with number 0 and text "7.5x" has to get its 7 from the text. low32 is
// cut toward zero, so 2.75 gives 2.
PublishedValue Item(Kind kind, double number = 0.0, const char* text = "") {
    PublishedValue value;
    value.kind = kind;
    value.number = number;
    value.low32 = static_cast<std::int32_t>(number);
    value.text = CString(text);
    return value;
}

TEST(RubyPublishedOutputs, ScalarPullsReadKindNumberAndText) {
    struct Case {
        PublishedValue value;
        bool b;
        std::int32_t i;
        float f;
        const char* s;
    };
    // The kind decides which field counts: True reads as 1 although its number is 0, while a
    // String or Object is read from the number its text begins with, so "12 apples" gives 12. That
    // leading number does not make the boolean true, as "7.5x" shows.
    const Case cases[] = {
        {Item(Kind::Nil), false, 0, 0.0f, ""},
        {Item(Kind::False, 0, "false"), false, 0, 0.0f, "false"},
        {Item(Kind::True, 0, "true"), true, 1, 1.0f, "true"},
        {Item(Kind::Integer, 0, "0"), false, 0, 0.0f, "0"},
        {Item(Kind::Float, std::nan(""), "NaN"), true, 0, 0.0f, "NaN"},
        {Item(Kind::Float, 2.75, "2.75"), true, 2, 2.75f, "2.75"},
        {Item(Kind::String, 0, "7.5x"), false, 7, 7.5f, "7.5x"},
        {Item(Kind::Object, 0, "12 apples"), false, 12, 12.0f, "12 apples"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PublishedBoolean(c.value), c.b) << c.s;
        EXPECT_EQ(PublishedInt(c.value), c.i) << c.s;
        // NaN compares equal to nothing, so the f column of that row is left out of the check.
        if (!std::isnan(c.value.number)) {
            EXPECT_FLOAT_EQ(PublishedFloat(c.value), c.f) << c.s;
        }
        EXPECT_EQ(PublishedString(c.value), CString(c.s));
    }
}

TEST(RubyPublishedOutputs, ArrayElementsBecomeAreaAndArrays) {
    PublishedValue array;
    array.SetArrayItems({Item(Kind::Float, -2.5), Item(Kind::String, 0, "3.5"), Item(Kind::True), Item(Kind::Nil),
                         Item(Kind::Integer, 9), Item(Kind::Float, 1e12)},
                        false);
    // The area takes less than the float array does: the string "3.5" and True are 3.5 and 1 in
    // floats below, but 0 in Y and Width here.
    EXPECT_EQ((std::vector<float>{array.area.X, array.area.Y, array.area.Width, array.area.Height}),
              (std::vector<float>{-2.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(array.floats, (std::vector<float>{-2.5f, 3.5f, 1.0f, 0.0f, 9.0f, 1e12f}));
    // Fractions are cut toward zero, and 1e12, which does not fit in 32 bits, is expected as
    // INT32_MIN.
    EXPECT_EQ(array.ints, (std::vector<std::int32_t>{-2, 3, 1, 0, 9, INT32_MIN}));
    EXPECT_EQ(array.texts, (std::vector<CString>{CString("-2.5"), CString("3.5"), CString("True"), CString(),
                                                 CString("9"), CString("1e+12")}));
}

TEST(RubyPublishedOutputs, PastTheEndIsNullAndOneElementChangesAlone) {
    RubyPublishedOutputs outputs;
    EXPECT_EQ(outputs.Get(0), nullptr);
    outputs.Publish({std::make_shared<PublishedValue>(Item(Kind::Integer, 1)), nullptr});
    outputs.PublishAt(1, std::make_shared<PublishedValue>(Item(Kind::Integer, 2)), 3);
    EXPECT_EQ(outputs.Get(0)->low32, 1);
    EXPECT_EQ(outputs.Get(1)->low32, 2);
    EXPECT_EQ(outputs.Get(2), nullptr);
    EXPECT_EQ(outputs.Get(3), nullptr);
    outputs.Clear();
    EXPECT_EQ(outputs.GetHeld(0), nullptr);
}

// The publisher as the interpreter thread drives it, without the interpreter: pulls on two
// threads see whole values, and what a held pull hands out stays readable until that thread's
// next pull.
TEST(RubyPublishedOutputs, PullsOnTwoThreadsWhileThePublisherRewrites) {
    RubyPublishedOutputs outputs;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    auto pull = [&] {
        while (!stop) {
            const auto held = outputs.GetHeld(1);
            if (!held) continue;
            const std::vector<std::int32_t>& ints = held->ints;
            // An array is filled with sixteen copies of one n, so two different elements in a
            // single pull would mean a mix of two publications.
            for (std::int32_t value : ints)
                if (value != ints.front()) ++torn;
            if (const auto scalar = outputs.Get(0); scalar && scalar->low32 < 0) ++torn;
        }
    };
    std::thread first(pull);
    std::thread second(pull);
    for (int n = 0; n < 2000; ++n) {
        auto array = std::make_shared<PublishedValue>();
        array->SetArrayItems(std::vector<PublishedValue>(16, Item(Kind::Integer, n)), false);
        // Odd n replaces both outputs and even n only index 1, so both ways of writing run against
        // the pulls. Since n = 0 comes first, index 0 is given no value until n = 1, and the pull
        // has to test its scalar for null.
        if (n % 2) {
            outputs.Publish({std::make_shared<PublishedValue>(Item(Kind::Integer, n)), array});
        } else {
            outputs.PublishAt(1, array, 2);
        }
    }
    // The pulling loops end only on this flag, so it has to be set before the joins. The count is
    // read after them, when no thread can still add to it.
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
