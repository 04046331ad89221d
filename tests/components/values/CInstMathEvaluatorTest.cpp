/*
 * Checks a component that parses a formula from its text input, gives each variable a float input
 * of its own and sends the computed value to its output. The fixture holds one such component with
 * a scripted text source on input 0 and a recording sink on output 0. A test sets the text, which
 * triggers input 0, then feeds the variable inputs from index 1 on and reads the result, the
 * inputs, the drawing or the stored bytes. Inputs outlive a change of formula under certain
 * conditions, so several tests depend on the order of linking, unlinking and parsing.
 */
#include "components/values/CInstMathEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/ArchiveBytes.h"
#include "support/FakeTextMeasurer.h"
#include "support/GenericComponents.h"
#include "tests/platform/gdiplus/Canvas.h"

using namespace connector_types;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

class Formula : public GenericComponentTest {
protected:
    CInstMathEvaluator* formula = Make<CInstMathEvaluator>(663);
    ScriptedComponent* text = Source(*formula, 0, kString);
    ScriptedComponent* result = Sink(*formula, 0, kFloat);

    // Triggers input 0 by hand, because writing the scripted source's field doesn't notify the
    // component.
    void SetFormula(const char* value) {
        text->stringValue = value;
        formula->L2R_TriggerId(formula->NextTriggerId(), 0);
    }
    // Starts at 1 because input 0 is the formula text. The type check runs along with it, so a
    // test that compares names also checks that the variable inputs are floats.
    std::vector<std::string> InputNames() {
        std::vector<std::string> names;
        for (std::size_t k = 1; k < formula->GetInputCount(); ++k) {
            names.emplace_back(InputOf(*formula, int(k)).GetName().View());
            EXPECT_EQ(InputOf(*formula, int(k)).GetType(), kFloat);
        }
        return names;
    }
    // A source with the value on the variable input, linked as the user links; then a trigger there.
    ScriptedComponent* Feed(int input, float value) {
        // The new source goes into the root's contents, which own it from then on; the pointer is
        // cast back to the scripted type so that its value can be set.
        auto* source = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        source->AddOutput(kFloat);
        source->floatValue = value;
        // Kept so that a test can remove exactly this link later; the next call overwrites it.
        lastLink = ConnectAndNotify(*root(), source->Out(0), InputOf(*formula, input));
        formula->L2R_TriggerId(formula->NextTriggerId(), static_cast<WORD>(input));
        return source;
    }
};

TEST_F(Formula, EveryVariableGetsAnInputNamedAfterItInByteOrder) {
    // Names are folded to lower case, so x and X share one input, while pi and function names such
    // as sin make none. In byte order the underscore comes before the lower-case letters, which
    // puts _u ahead of alpha.
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"a*b + c", {"a", "b", "c"}}, {"B + a", {"a", "b"}}, {"pi*r^2", {"r"}}, {"", {}},
        {"sin(x) + X + y_2", {"x", "y_2"}}, {"Zeta + alpha + _u", {"_u", "alpha", "zeta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetFormula(c.text);
        EXPECT_EQ(InputNames(), c.names);
    }
}

TEST_F(Formula, TheResultFollowsTheFormulaAndItsInputs) {
    SetFormula("a*b + c");
    // Inputs follow the sorted names, so a, b and c are inputs 1, 2 and 3, and the values fed
    // below give 2 * 3 + 4 = 10.
    Feed(1, 2);
    Feed(2, 3);
    Feed(3, 4);
    EXPECT_FLOAT_EQ(formula->GetResult(), 10);
    EXPECT_FLOAT_EQ(formula->R2L_GetFloat(1, 0), 10);
    // A second link on a variable adds to it.
    Feed(1, 5);
    // The variable a is now 2 + 5 = 7, so the result is 7 * 3 + 4 = 25.
    EXPECT_FLOAT_EQ(formula->GetResult(), 25);
    // Adding or removing a link triggers the input by itself.
    auto* more = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    more->AddOutput(kFloat);
    more->floatValue = 1;
    // This raises c from 4 to 5 and the result to 26, with no trigger sent from the test; removing
    // the link takes it back to 25.
    CLink* link = ConnectAndNotify(*root(), more->Out(0), InputOf(*formula, 3));
    EXPECT_FLOAT_EQ(formula->GetResult(), 26);
    Unlink(link);
    EXPECT_FLOAT_EQ(formula->GetResult(), 25);

    // Cleared so that the count below covers the empty formula alone: it gives 0 and still sends
    // one trigger.
    result->triggers.clear();
    SetFormula("");
    EXPECT_FLOAT_EQ(formula->GetResult(), 0);
    EXPECT_EQ(result->triggers.size(), 1u);
}

TEST_F(Formula, AFailedParseSendsThePartBuiltAndParsesAgainOnAnyTrigger) {
    // The closing bracket is missing, so the result is the 3 inside it and the product with 2 is
    // not applied.
    SetFormula("2*(3");
    EXPECT_FLOAT_EQ(formula->GetResult(), 3);
    SetFormula("x*(3");
    Feed(1, 1);
    EXPECT_FLOAT_EQ(formula->GetResult(), 3);
    // The last parse failed, so a trigger on variable input 1 is enough to read the new text: 2 *
    // 3 + 1 = 7.
    text->stringValue = "2*3 + x";
    formula->L2R_TriggerId(formula->NextTriggerId(), 1);
    EXPECT_FLOAT_EQ(formula->GetResult(), 7);
    // Parsed now: a trigger on a variable no longer reads the formula.
    text->stringValue = "100";
    formula->L2R_TriggerId(formula->NextTriggerId(), 1);
    EXPECT_FLOAT_EQ(formula->GetResult(), 7);
}

TEST_F(Formula, LinkedInputsStayAndUnlinkedOnesReturnAsTheSameConnectors) {
    SetFormula("a*b + c");
    CConnectorIn* b = &InputOf(*formula, 2);
    CConnectorIn* c = &InputOf(*formula, 3);
    // Only c gets a link, so input 3 has to stay when the formula shrinks to a. Input 2 stays too,
    // although it has no link, which keeps c at index 3; both lose their names meanwhile.
    Feed(3, 1);
    CLink* link = lastLink;
    SetFormula("a");
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"a", "*n/a", "*n/a"}));
    // Unlinking alone takes no input away: the formula input and three variable inputs remain
    // until the next parse, even one of the same text.
    Unlink(link);
    EXPECT_EQ(formula->GetInputCount(), 4u);
    SetFormula("a");
    EXPECT_EQ(InputNames(), std::vector<std::string>{"a"});
    // Pooled inputs are still reachable for a link stored at their index.
    EXPECT_EQ(formula->GetInputForLink(2), b);
    EXPECT_EQ(formula->GetInputForLink(3), c);
    // The formula never had a fourth variable, so the pool holds nothing for index 4.
    EXPECT_EQ(formula->GetInputForLink(4), nullptr);
    SetFormula("a*b + c");
    EXPECT_EQ(&InputOf(*formula, 2), b);
    EXPECT_EQ(&InputOf(*formula, 3), c);
    // Rows are two units apart with an offset of 3, so input 3 sits at 9.
    EXPECT_EQ(c->GetYOffset(), 2 * 3 + 3);
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Formula, TheBodyWidensForTheNamesAndNeverNarrowsBelowTheSymbol) {
    // With no variables the width is the asked one less 2, and 6 is the floor: 20 gives 18, while
    // 3 would give 1 and is held at 6.
    const struct {
        float asked;
        float width;
    } cases[] = {{20, 18}, {8, 6}, {3, 6}, {9.5f, 7.5f}};
    for (const auto& c : cases) {
        formula->Resize(c.asked, 0);
        EXPECT_FLOAT_EQ(formula->GetWidth(), c.width) << c.asked;
        // The output sits at the right edge in whole units, so a width of 7.5 puts it at 7.
        EXPECT_EQ(OutputOf(*formula, 0).GetXOffset(), static_cast<std::int16_t>(c.width)) << c.asked;
    }
    SetFormula("a + b");
    formula->Resize(20, 0);
    // The body covers the full 20 asked for, 2 more than the width without variable names in the
    // first case above.
    const Gdiplus::RectF body = formula->GetBodyRect(1);
    EXPECT_FLOAT_EQ(body.Width, 20);
    EXPECT_FLOAT_EQ(body.Height, 4 * 2 + 1);
}

// The variable's name is drawn on its input's row.
TEST_F(Formula, VariableNamesAreDrawnBesideTheirInputs) {
    qm::test::FakeTextMeasurer measurer(0.5f);
    constexpr float kZoom = 10;
    // Each formula gets a fresh canvas at the same place and zoom, so two pictures can differ only
    // through the formula.
    const auto picture = [&](const char* text) {
        SetFormula(text);
        auto canvas = std::make_unique<gdiplus_test::Canvas>(120, 120);
        formula->Draw(&canvas->graphics, 1, 1, kZoom, nullptr);
        return canvas;
    };
    // Compares just the strip beside one input. With the body at 1, 1 and a zoom of 10, row 1
    // spans roughly y 52 to 68 and x 15 to 50, so changes on other rows don't count.
    const auto differs = [&](gdiplus_test::Canvas& a, gdiplus_test::Canvas& b, int row) {
        for (int y = int((1 + 2.0f * row + 2.2f) * kZoom); y < int((1 + 2.0f * row + 3.8f) * kZoom); ++y)
            for (int x = int(1.5f * kZoom); x < int(5 * kZoom); ++x)
                if (a.At(x, y) != b.At(x, y)) return true;
        return false;
    };
    auto alpha = picture("alpha");
    auto again = picture("alpha");
    auto beta = picture("beta");
    auto both = picture("beta + alpha");
    EXPECT_TRUE(differs(*alpha, *beta, 1));
    EXPECT_FALSE(differs(*alpha, *again, 1));
    // Names are sorted, so alpha keeps row 1 even when beta is written first, and beta adds
    // something new on row 2.
    EXPECT_FALSE(differs(*alpha, *both, 1));
    EXPECT_TRUE(differs(*alpha, *both, 2));
}

TEST_F(Formula, TheRecordKeepsCountWidthAndResultAndTheNamesComeFromTheFormula) {
    SetFormula("y*x + 1");
    Feed(1, 2);
    Feed(2, 3);
    formula->Resize(12, 0);
    const std::vector<std::uint8_t> bytes = StoreToBytes([&](CArchive& ar) { formula->SaveData(ar); });
    // The record is one byte for the number of variable inputs, then width and result as raw
    // floats. Here that is 2 inputs, 12 - 2 = 10, and with x = 2 and y = 3 a result of 3 * 2 + 1 =
    // 7.
    std::vector<std::uint8_t> expected = {2};
    const float fields[] = {10, 7};
    for (const float field : fields) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&field);
        expected.insert(expected.end(), raw, raw + 4);
    }
    EXPECT_EQ(bytes, expected);

    auto* loaded = Make<CInstMathEvaluator>(663);
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    // The stored count leaves out the formula input, so 2 in the record means 3 inputs here.
    EXPECT_EQ(loaded->GetInputCount(), 3u);
    EXPECT_FLOAT_EQ(loaded->GetWidth(), 10);
    EXPECT_FLOAT_EQ(loaded->GetResult(), 7);
    EXPECT_EQ(OutputOf(*loaded, 0).GetXOffset(), 10);
    // The formula is there before the link, as in a schematic that loads.
    auto* source = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    source->AddOutput(kString);
    source->stringValue = "q";
    ConnectComponents(*root(), source->Out(0), InputOf(*loaded, 0));
    // Names are not in the record, so they have to wait until the formula can be read. The formula
    // q names input 1; input 2 came from the stored count, has no variable and shows the
    // placeholder.
    loaded->OnLoaded();
    EXPECT_EQ(std::string(InputOf(*loaded, 1).GetName().View()), "q");
    EXPECT_EQ(std::string(InputOf(*loaded, 2).GetName().View()), "*n/a");

    // A width that is no number, or one below the symbol's, gives the symbol's.
    for (const float width : {std::numeric_limits<float>::quiet_NaN(), 1.0f}) {
        // NaN compares false with every number, so a lower limit written only as width < 6 would
        // let it through.
        std::vector<std::uint8_t> record = {0};
        for (const float field : {width, 0.0f}) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&field);
            record.insert(record.end(), raw, raw + 4);
        }
        LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, 160); });
        EXPECT_FLOAT_EQ(loaded->GetWidth(), 6);
    }
}

TEST_F(Formula, MoreVariablesThanTheRecordCountsKeepTheFirst255Inputs) {
    std::string many;
    // All names have four digits, so byte order equals number order and input 255 has to be v1254.
    for (int i = 0; i < 300; ++i) many += (i ? "+v" : "v") + std::to_string(1000 + i);
    SetFormula(many.c_str());
    // That is 255 variable inputs plus the formula input; the record counts the variable inputs in
    // one byte, which ends at 255.
    EXPECT_EQ(formula->GetInputCount(), 256u);
    EXPECT_EQ(std::string(InputOf(*formula, 255).GetName().View()), "v1254");
    const std::vector<std::uint8_t> bytes = StoreToBytes([&](CArchive& ar) { formula->SaveData(ar); });
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 255);
    Feed(1, 2);
    // Only v1000 is fed, and variables without a link add 0, so the sum is 2.
    EXPECT_FLOAT_EQ(formula->GetResult(), 2);
}

}  // namespace
