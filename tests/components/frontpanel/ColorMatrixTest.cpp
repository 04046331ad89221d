// The colour matrix read from a text and the component that sets one of its cells on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "components/frontpanel/CInstColorMatrix.h"
#include "core/ConnectorTypeIds.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "support/ViewRig.h"

using namespace qm::test;

namespace {

constexpr std::int16_t kMatrix = 373, kMatrixSet = 374;
using Cells = std::array<float, 25>;

// Five rows of five cells, one row after the other, so the ones stand at indexes 0, 6, 12, 18 and
// 24.
constexpr Cells kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// Joins count copies with commas between them and none at the end: 3 and "7" give "7,7,7".
std::string Numbers(int count, const char* number) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(i ? "," : "") + number;
    return text;
}

// A matrix component with a scripted String output linked to its input 1. Sending on that output
// makes the matrix pull the text and evaluate it.
struct MatrixRig : ViewRig {
    MatrixRig() {
        matrix = static_cast<CInstColorMatrix*>(Make(kMatrix));
        text = Add<ScriptedComponent>();
        text->AddOutput(connector_types::kString);
        Link(text->Out(0), *matrix, 1);
    }
    // Sends the text to the trigger input, as a String output linked there does when it changes.
    void Evaluate(const std::string& value) {
        // The length is passed along, so the CString takes the whole text, including the one of a
        // million characters, without searching for its end.
        text->stringValue = CString(value.c_str(), static_cast<int>(value.size()));
        text->Out(0).Send(text->NextTriggerId());
    }
    // The cells are copied because the pointer leads into the component, where the next evaluation
    // would change them under a test that still compares them.
    Cells Pulled() {
        const float* cells = matrix->R2L_GetColorMatrix(matrix->NextTriggerId(), 0);
        Cells copy;
        std::copy(cells, cells + 25, copy.begin());
        return copy;
    }
    bool Valid() { return matrix->R2L_GetBoolean(matrix->NextTriggerId(), 1); }

    CInstColorMatrix* matrix = nullptr;
    ScriptedComponent* text = nullptr;
};

TEST(CInstColorMatrix, StartsAsTheIdentityAndReadsTheIdentitysTextInAnyLayout) {
    MatrixRig rig;
    // Before any text has arrived the matrix is usable as the identity but does not count as
    // valid.
    EXPECT_EQ(rig.Pulled(), kIdentity);
    EXPECT_FALSE(rig.Valid());
    const char* texts[] = {
        "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1",
        "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,",
        "  1 ,0,0,0,0,\r\n 0, 1,0,0,0,\n0,0,+1.0,0,0,\t0,0,0,1.,0,\n0,0,0,0,10e-1 ,\n\n  ",
    };
    // The layouts allow one comma after the last number, blanks, tabs and line breaks around
    // numbers, a plus sign, a bare decimal point and an exponent: 10e-1 is 1.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        MatrixRig fresh;
        fresh.Evaluate(text);
        EXPECT_EQ(fresh.Pulled(), kIdentity);
        EXPECT_TRUE(fresh.Valid());
        EXPECT_FALSE(fresh.matrix->R2L_GetBoolean(1, 0));  // only output 1 answers
    }
}

// Each text after a first one of 25 sevens: a malformed text keeps the numbers read before the
// error and the sevens behind them.
TEST(CInstColorMatrix, AMalformedTextKeepsTheNumbersBeforeTheErrorAndTheOlderCells) {
    // The texts count up from 1, so a cell taken from the text holds its index + 1 and an
    // untouched one still holds 7. With read = 3, cells 0 to 2 are 1, 2 and 3.
    struct Case {
        std::string text;
        int read;  // cells written from the text, each with its index + 1
    };
    std::string counted;
    // Builds "1,2," and so on to "26,". Cut before "25," it leaves 24 numbers and a final comma,
    // one number short; uncut it has one too many, and the first 25 are still stored.
    for (int i = 1; i <= 26; ++i) counted += std::to_string(i) + ",";
    const Case cases[] = {
        {counted.substr(0, counted.find("25,")), 24},  // 24 numbers
        {counted, 25},                                   // 26 numbers
        {"1,2,,3", 2},                                   // two commas in a row
        {",,", 0},
        {"1,2,3e,4", 3},  // an exponent without digits: the 3 is stored, then its comma is missing
        {"1,2,three", 2},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatrixRig rig;
        // A full valid text first, so that the flag is seen going from true to false and older
        // cells have a value of their own.
        rig.Evaluate(Numbers(25, "7"));
        ASSERT_TRUE(rig.Valid());
        rig.Evaluate(c.text);
        EXPECT_FALSE(rig.Valid());
        const Cells cells = rig.Pulled();
        for (int i = 0; i < 25; ++i) EXPECT_EQ(cells[i], i < c.read ? i + 1 : 7) << "cell " << i;
    }
}

TEST(CInstColorMatrix, ADecimalCommaSplitsANumberAndAFreshComponentStartsFromZeros) {
    MatrixRig rig;
    rig.Evaluate("1,5");
    EXPECT_FALSE(rig.Valid());
    // The comma separates, so "1,5" is the two numbers 1 and 5. The other 23 cells are 0, not the
    // identity's: a first evaluation writes over zeroed cells, whatever the component answered
    // before it.
    Cells expected{};
    expected[0] = 1;
    expected[1] = 5;
    EXPECT_EQ(rig.Pulled(), expected);

    // Another component's evaluations leave this one's cells alone.
    MatrixRig other;
    other.Evaluate("");
    EXPECT_EQ(other.Pulled(), Cells{});
}

TEST(CInstColorMatrix, HugeTextsAreInvalid) {
    MatrixRig rig;
    // Numbers past the 25th make the text invalid but do no harm to the cells, which keep the
    // first 25.
    rig.Evaluate(Numbers(10000, "0.5"));
    EXPECT_FALSE(rig.Valid());
    EXPECT_EQ(rig.Pulled()[24], 0.5f);
    // A single number of 1048576 digits. Cell 1 is checked because cell 0 is the one this number
    // could have written.
    rig.Evaluate(std::string(1 << 20, '9'));
    EXPECT_FALSE(rig.Valid());
    EXPECT_EQ(rig.Pulled()[1], 0.5f);
}

TEST(CInstColorMatrix, Output1FiresBeforeTheMatrixChanges) {
    MatrixRig rig;
    auto* watcher = rig.Add<ScriptedComponent>();
    watcher->AddInput(connector_types::kBoolean);
    ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*rig.matrix, 1), watcher->In(0));
    std::vector<float> seen;
    // Pulls the matrix from inside the trigger, which shows the order: a component that reacts to
    // output 1 by pulling the matrix still gets the old cells.
    watcher->onTrigger = [&](TriggerId, WORD) { seen.push_back(rig.Pulled()[0]); };
    rig.Evaluate(Numbers(25, "3"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 1);  // still the identity
    EXPECT_EQ(rig.Pulled()[0], 3);
    // Input 0 does nothing.
    rig.matrix->L2R_TriggerId(rig.matrix->NextTriggerId(), 0);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(CInstColorMatrix, JoinsTheAfterLoadListAndEvaluatesWhenLoaded) {
    ViewRig rig;
    // The flag has to be on while the component is made, since it is then that it joins the list.
    // The count of 1 also rules out joining twice.
    rig.synth.Session().SetLoading(true);
    auto* matrix = static_cast<CInstColorMatrix*>(rig.Make(kMatrix));
    const auto& loaded = rig.synth.Listeners().GetLoadedComponents();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), matrix), 1);
    rig.synth.Session().SetLoading(false);

    auto* text = rig.Add<ScriptedComponent>();
    text->AddOutput(connector_types::kString);
    text->stringValue = Numbers(25, "2").c_str();
    rig.Link(text->Out(0), *matrix, 1);
    // The text was linked after loading ended; this call makes the component pull it and fill its
    // cells, as cell 12 shows.
    matrix->OnLoaded();
    EXPECT_TRUE(matrix->IsValid());
    EXPECT_EQ(matrix->GetMatrix()[12], 2);
}

// --- Set

struct SetChain : MatrixRig {
    SetChain() { Evaluate(kIdentityText); }
    // Puts a set component behind upstream: input 0 takes the matrix, 1 the row, 2 the column and
    // 3 the value. The column's source is kept in columns, so a test can change it between two
    // pulls.
    CInst* AddSet(CInst& upstream, int row, int column, float value) {
        CInst* set = Make(kMatrixSet);
        ConnectComponents(*synth.GetRootModule(), OutputOf(upstream, 0), InputOf(*set, 0));
        Source(*set, 1)->intValue = row;
        columns.push_back(Source(*set, 2));
        columns.back()->intValue = column;
        Source(*set, 3)->floatValue = value;
        return set;
    }
    // No matrix gives all zeros, which differ from the identity, so a missing answer cannot pass
    // for an unchanged one.
    Cells PulledFrom(CInst& set) {
        const float* cells = set.R2L_GetColorMatrix(set.NextTriggerId(), 0);
        Cells copy{};
        if (cells) std::copy(cells, cells + 25, copy.begin());
        return copy;
    }
    std::vector<ViewValueSource*> columns;
    static constexpr const char* kIdentityText = "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1";
};

TEST(CInstColorMatrixSet, SetsOneCellInsideTheMatrixAndNothingOutsideIt) {
    struct Case {
        int row, column;
        int cell;  // -1: unchanged
    };
    // The cell is row * 5 + column: 2 * 5 + 3 = 13 and 4 * 5 + 4 = 24. A row of 5 or a negative
    // row or column leaves the matrix as it came.
    for (const Case& c : {Case{0, 0, 0}, Case{4, 4, 24}, Case{2, 3, 13}, Case{5, 0, -1}, Case{0, -1, -1}, Case{-1, 2, -1}}) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
        SetChain chain;
        CInst* set = chain.AddSet(*chain.matrix, c.row, c.column, 0.25f);
        Cells expected = kIdentity;
        if (c.cell >= 0) expected[c.cell] = 0.25f;
        EXPECT_EQ(chain.PulledFrom(*set), expected);
    }
    // Without a matrix upstream there is none.
    ViewRig rig;
    CInst* alone = rig.Make(kMatrixSet);
    EXPECT_EQ(alone->R2L_GetColorMatrix(1, 0), nullptr);
}

TEST(CInstColorMatrixSet, AChainOfTwoEditsOneFreshCopyPerPull) {
    SetChain chain;
    CInst* first = chain.AddSet(*chain.matrix, 0, 0, 2);
    CInst* second = chain.AddSet(*first, 0, 1, 3);  // nearest the drawing: last
    ViewValueSource* secondColumn = chain.columns.back();
    Cells expected = kIdentity;
    expected[0] = 2;
    expected[1] = 3;
    EXPECT_EQ(chain.PulledFrom(*second), expected);
    // Row 0 with column 9 would be index 9, which exists in the array, so the column has to be
    // checked on its own. Cell 1 falls back to 0 because a pull starts from a fresh copy and not
    // from the last result.
    secondColumn->intValue = 9;  // the second now passes the matrix on
    expected[1] = 0;
    EXPECT_EQ(chain.PulledFrom(*second), expected);
    EXPECT_EQ(chain.matrix->GetMatrix(), kIdentity);  // the evaluated matrix is never edited
}

}  // namespace
