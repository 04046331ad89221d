// Declarations create the unit's variables and io entries, with initial values read from their
// value texts.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>

#include "asm/Assembler.h"
#include "asm/CVarDouble.h"
#include "asm/CVarDoubleArray.h"
#include "asm/CVarFloat.h"
#include "asm/CVarFloatArray.h"
#include "asm/CVarInt.h"
#include "asm/CVarIntArray.h"
#include "asm/CVarMemArrayRef.h"
#include "asm/CVarMemRef.h"
#include "asm/CompiledCodeUnit.h"
#include "support/AsmGrammarTexts.h"
#include "support/CapturingMessageSink.h"
#include "support/MissingTool.h"

namespace {

// The check is not fatal, so a failed unit is still returned and the caller goes on with it. The
// caller owns the unit and must keep it for as long as it uses references to its variables.
std::unique_ptr<CompiledCodeUnit> AssembleOk(const char* text) {
    std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, AsmTargetX86_64);
    EXPECT_FALSE(unit->IsFailed()) << text;
    return unit;
}

// The name must be declared in the unit with a variable of type V. The checks are EXPECT and not
// ASSERT because fatal assertions need a function that returns void. The reference points into the
// unit and ends with it.
template <typename V>
const V& VariableAs(const CompiledCodeUnit& unit, const char* name) {
    const CVar* variable = unit.FindVariable(name);
    EXPECT_NE(variable, nullptr) << name;
    const V* typed = dynamic_cast<const V*>(variable);
    EXPECT_NE(typed, nullptr) << name;
    return *typed;
}

// All four values share the one type T, so the literals of a call must agree: 1.5f throughout for
// a float, plain integers for an int. The comparison is exact, without a tolerance.
template <typename V, typename T>
void ExpectLanes(const V& variable, T l0, T l1, T l2, T l3) {
    EXPECT_EQ(variable.GetLane(0), l0);
    EXPECT_EQ(variable.GetLane(1), l1);
    EXPECT_EQ(variable.GetLane(2), l2);
    EXPECT_EQ(variable.GetLane(3), l3);
}

}  // namespace

TEST(AsmDeclaration, StreamKeywordsGiveTheirConnectorTypes) {
    // The number is the connector type expected for the input and the output alike. "polyint"
    // shares type 5 with "poly", so the type alone does not tell them apart.
    const std::pair<const char*, std::int32_t> keywords[] = {
        {"stream", 39}, {"mono", 6}, {"poly", 5}, {"streamdouble", 45}, {"monodouble", 47},
        {"polydouble", 46}, {"streambool", 44}, {"polybool", 25}, {"polyint", 5}};
    for (const auto& [kind, type] : keywords) {
        // For "mono" this gives "monoin a; monoout b;", one input and one output from the same
        // keyword.
        const std::string text = std::string(kind) + "in a; " + kind + "out b;";
        std::unique_ptr<CompiledCodeUnit> unit = AssembleOk(text.c_str());
        ASSERT_EQ(unit->GetInputs().size(), 1u) << text;
        ASSERT_EQ(unit->GetOutputs().size(), 1u) << text;
        EXPECT_EQ(unit->GetInputs()[0].type, type) << text;
        EXPECT_EQ(unit->GetOutputs()[0].type, type) << text;
        // Only the keywords containing "double" make a double variable; the bool and int streams
        // are held as floats too.
        const bool isDouble = std::string(kind).find("double") != std::string::npos;
        EXPECT_EQ(unit->FindVariable("a")->GetKind(), isDouble ? CVarKindDouble : CVarKindFloat) << text;
    }
    // Confirms through the class itself that an int stream becomes a CVarFloat and not a CVarInt.
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk("polyintin p;");
    EXPECT_NE(dynamic_cast<const CVarFloat*>(unit->FindVariable("p")), nullptr);
}

TEST(AsmDeclaration, ArrayAndMemoryInputsCountTheirInputIndex) {
    std::unique_ptr<CompiledCodeUnit> unit =
        AssembleOk("streamin s; floatarrayin f[16]; memrefin m; intarrayin k[4]; memin x[100]; memarrayrefin r;");
    const auto& inputs = unit->GetInputs();
    ASSERT_EQ(inputs.size(), 6u);
    // "memrefin" and "memin" share type 35 although they create different variables: m is a
    // CVarMemRef, x a float array of 100 elements filled from its connector.
    const std::int32_t types[] = {39, 23, 35, 24, 35, 36};
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(inputs[i].type, types[i]) << i;
    const auto& f = VariableAs<CVarFloatArray>(*unit, "f");
    EXPECT_EQ(f.GetLength(), 16);
    EXPECT_EQ(f.GetMode(), CVarInitConnector);
    // The index counts inputs of every kind in the order of the text: s is 0, f is 1, m is 2, k is
    // 3, x is 4 and r is 5.
    EXPECT_EQ(f.GetInputIndex(), 1);
    EXPECT_EQ(VariableAs<CVarMemRef>(*unit, "m").GetInputIndex(), 2);
    const auto& k = VariableAs<CVarIntArray>(*unit, "k");
    EXPECT_EQ(k.GetLength(), 4);
    EXPECT_EQ(k.GetInputIndex(), 3);
    const auto& x = VariableAs<CVarFloatArray>(*unit, "x");
    EXPECT_EQ(x.GetLength(), 100);
    EXPECT_EQ(x.GetMode(), CVarInitConnector);
    EXPECT_EQ(VariableAs<CVarMemArrayRef>(*unit, "r").GetInputIndex(), 5);

    // Without the stream input in front, the first array takes index 0.
    unit = AssembleOk("floatarrayin f[16]; memrefin m; intarrayin k[4];");
    // The assignment above destroyed the first unit, so f, k and x no longer refer to anything and
    // the variables are looked up afresh.
    EXPECT_EQ(VariableAs<CVarFloatArray>(*unit, "f").GetInputIndex(), 0);
    EXPECT_EQ(VariableAs<CVarMemRef>(*unit, "m").GetInputIndex(), 1);
    EXPECT_EQ(VariableAs<CVarIntArray>(*unit, "k").GetInputIndex(), 2);
}

TEST(AsmDeclaration, ScalarInitialisersFillTheLanes) {
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk(
        "float a = 1.5, b = {1, 2, 3, 4}, c, h = 0x3f800000; double d = {0.25, -1, 1e3, true};"
        " int i = {0x10, -5, 7, false}; bool t = {1, 0, true, false}, u = 5;");
    // A single value fills all four lanes, a braced list fills them in order, and a name without
    // an initialiser starts at zero.
    ExpectLanes(VariableAs<CVarFloat>(*unit, "a"), 1.5f, 1.5f, 1.5f, 1.5f);
    ExpectLanes(VariableAs<CVarFloat>(*unit, "b"), 1.0f, 2.0f, 3.0f, 4.0f);
    ExpectLanes(VariableAs<CVarFloat>(*unit, "c"), 0.0f, 0.0f, 0.0f, 0.0f);
    // A hexadecimal value for a float is taken as its bit pattern: 0x3f800000 is 1.0f, not the
    // number 1065353216. For the int below, 0x10 is simply 16.
    ExpectLanes(VariableAs<CVarFloat>(*unit, "h"), 1.0f, 1.0f, 1.0f, 1.0f);
    const auto& d = VariableAs<CVarDouble>(*unit, "d");
    EXPECT_EQ(d.GetLane(0), 0.25);
    EXPECT_EQ(d.GetLane(2), 1000.0);
    // "true" sets all 64 bits, which as a double is a NaN and unequal even to itself, so the bits
    // are compared instead of the value.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d.GetLane(3)), ~std::uint64_t{0});
    ExpectLanes(VariableAs<CVarInt>(*unit, "i"), 16, -5, 7, 0);
    // Bools live in an int variable as masks: 1 and true become -1, with all bits set, while 0 and
    // false become 0.
    ExpectLanes(VariableAs<CVarInt>(*unit, "t"), -1, 0, -1, 0);
    // Any nonzero number counts as true, so 5 is stored as -1 and spread over the four lanes.
    ExpectLanes(VariableAs<CVarInt>(*unit, "u"), -1, -1, -1, -1);
}

TEST(AsmDeclaration, ArrayInitialisersSetModeRangeAndLanes) {
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk(
        "int ia[8] = rand(10); float fa[4] = rand(); double da[2] = rand(2, 5); float z[3]; float v[3] = 2;"
        " bool ba[2] = {1, 0, true, false}; int ib[2] = {1, 2, 3, 4};");
    const auto& ia = VariableAs<CVarIntArray>(*unit, "ia");
    EXPECT_EQ(ia.GetMode(), CVarInitRand);
    // One argument to rand is the upper bound, with 0 below it. No argument gives 0 to 1, as for
    // fa, and two give both bounds, as for da.
    EXPECT_EQ(ia.GetRandLow(), 0);
    EXPECT_EQ(ia.GetRandHigh(), 10);
    const auto& fa = VariableAs<CVarFloatArray>(*unit, "fa");
    EXPECT_EQ(fa.GetMode(), CVarInitRand);
    EXPECT_EQ(fa.GetRandLow(), 0.0f);
    EXPECT_EQ(fa.GetRandHigh(), 1.0f);
    const auto& da = VariableAs<CVarDoubleArray>(*unit, "da");
    EXPECT_EQ(da.GetRandLow(), 2.0);
    EXPECT_EQ(da.GetRandHigh(), 5.0);
    EXPECT_EQ(VariableAs<CVarFloatArray>(*unit, "z").GetMode(), CVarInitZero);
    const auto& v = VariableAs<CVarFloatArray>(*unit, "v");
    EXPECT_EQ(v.GetMode(), CVarInitValues);
    EXPECT_EQ(v.GetLength(), 3);
    // The four lane values do not depend on the length: v has three elements, yet its single 2 is
    // held in all four lanes.
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(v.GetLaneValue(lane), 2.0f);
    const auto& ba = VariableAs<CVarIntArray>(*unit, "ba");
    EXPECT_EQ(ba.GetMode(), CVarInitValues);
    const std::int32_t boolLanes[] = {-1, 0, -1, 0};
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(ba.GetLaneValue(lane), boolLanes[lane]);
    const auto& ib = VariableAs<CVarIntArray>(*unit, "ib");
    // Four values are accepted for an array of length 2, and lane n holds n + 1.
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(ib.GetLaneValue(lane), lane + 1);
}

TEST(AsmDeclaration, VariableListFollowsTheTextAndConstAddsNothing) {
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk("streamin s; __const k, q; float t; streamout u;");
    // k and q are constants and take no place in the list, so t follows s directly.
    ASSERT_EQ(unit->GetVariableCount(), 3);
    EXPECT_EQ(unit->GetVariable(0)->GetName(), "s");
    EXPECT_EQ(unit->GetVariable(1)->GetName(), "t");
    EXPECT_EQ(unit->GetVariable(2)->GetName(), "u");
    EXPECT_EQ(unit->GetInputs().size(), 1u);
    EXPECT_EQ(unit->GetOutputs().size(), 1u);
}

TEST(AsmDeclaration, MalformedDeclarationsFailTheText) {
    for (const char* text : qm::test::kAsmMalformedDeclarationTexts) {
        CapturingMessageSink sink;
        std::unique_ptr<CompiledCodeUnit> unit = Assemble(text, AsmTargetX86_64);
        EXPECT_TRUE(unit->IsFailed()) << text;
        // A failed text leaves no variables behind, not even a part of them.
        EXPECT_EQ(unit->GetVariableCount(), 0) << text;
    }
}

// Declarations take effect in a section meant for the other target, where instructions do not.
TEST(AsmDeclaration, DeclarationsCountInEverySection) {
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk("x86_32; float a = 2; streamin s; ret; x86;");
    // The unit is assembled for x86_64, so "ret" in the x86_32 section emits no code, while a and
    // s are still created.
    EXPECT_EQ(unit->GetStageLength(1), 0);
    ExpectLanes(VariableAs<CVarFloat>(*unit, "a"), 2.0f, 2.0f, 2.0f, 2.0f);
    EXPECT_EQ(unit->GetInputs().size(), 1u);
}

TEST(AsmDeclaration, InitialValuesIgnoreTheNumericLocale) {
    // The name is copied into a string because the pointer from setlocale may be overwritten by
    // the next call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Systems spell the locale's name in either way. A failed setlocale changes nothing, so the
    // skip leaves the locale as it was.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no comma-decimal locale installed");
    std::unique_ptr<CompiledCodeUnit> unit = AssembleOk("float a = 1.5; double d = {0.25, 1e-3, -2.5, 3};");
    // Put back before the checks, so that they and later tests run in the usual locale. A
    // conversion that followed the German one would stop at the point and read 1.5 as 1.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ExpectLanes(VariableAs<CVarFloat>(*unit, "a"), 1.5f, 1.5f, 1.5f, 1.5f);
    ExpectLanes(VariableAs<CVarDouble>(*unit, "d"), 0.25, 1e-3, -2.5, 3.0);
}
