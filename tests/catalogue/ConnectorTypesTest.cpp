/*
 * Checks the connector type records and the functions that answer from them: names, traits,
 * display order, sort order, draw colour and glyph entries. GetConnectorType returns null for an
 * id without a record, while the name and trait functions must accept such an id and answer with
 * an empty string or false. Glyphs are read here as data, entry by entry and without any canvas,
 * so the tests depend on the order in which entries are stored.
 */
#include "catalogue/ConnectorTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Gaps inside the id range, as opposed to ids beyond its ends. A type added at one of these ids
// has to leave this set, and the count of 46 below changes with it.
const std::set<int> kIdsWithoutRecord = {10, 11, 19, 22, 26, 40};

TEST(ConnectorTypeTable, RecordsExistExactlyForTheFilledIds) {
    // Covers the gaps, the first id past the end (52) and ids far outside on both sides, so the
    // lookup has to check its bounds before it indexes.
    for (int id : {-1, 10, 11, 19, 22, 26, 40, 52, 1000, -100000}) EXPECT_EQ(GetConnectorType(id), nullptr) << id;
    int filled = 0;
    for (int id = 0; id < kConnectorTypeCount; ++id) {
        const CConnectorType* type = GetConnectorType(id);
        if (kIdsWithoutRecord.count(id)) continue;
        ASSERT_NE(type, nullptr) << id;
        EXPECT_EQ(type->GetId(), id);
        EXPECT_EQ(GetConnectorType(id), type) << "built once";
        ++filled;
    }
    // Ids 0 to 51 are 52 in number, and 52 less the 6 gaps leaves 46.
    EXPECT_EQ(filled, 46);
}

TEST(ConnectorTypeTable, Names) {
    // Names are not unique: 2 and 49 are both "Float", 15 and 50 both "Boolean", so a name cannot
    // be turned back into one id. An empty name doesn't prove a missing record either, since id 0
    // has a record and no name.
    const std::pair<int, const char*> cases[] = {
        {0, ""},          {41, "Invisible"},   {49, "Float"},      {50, "Boolean"},     {2, "Float"},
        {15, "Boolean"},  {1, "String"},       {39, "Stream"},     {45, "StreamDouble"}, {51, "Value"},
        {10, ""},         {52, ""},            {-1, ""},           {18, "StringFormat"}, {43, "ColourMatrix"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(GetConnectorTypeName(id), name) << id;
}

TEST(ConnectorTypeTraits, CasesOfTheSets) {
    struct Case {
        int id, trait;
        bool expected;
    };
    // One id can hold several traits: 34 has 0, 4 and 12 but not 1. Traits outside 0 to 15 give
    // false even for an id with a record, as with 39 and 16.
    const Case cases[] = {
        {39, 16, false}, {39, -1, false}, {34, 1, false}, {49, 14, false}, {0, 0, false},  {45, 11, true},
        {34, 0, true},   {34, 4, true},   {34, 12, true}, {39, 0, true},   {39, 6, true},  {6, 7, true},
        {47, 8, true},   {25, 9, true},   {31, 3, true},  {35, 13, true},  {33, 14, true}, {33, 15, true},
        {44, 10, true},  {45, 10, false}, {45, 6, true},  {28, 4, true},   {46, 5, true},  {-1, 0, false},
        {52, 0, false},  {63, 0, false},  {9, 14, true},  {4, 14, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ConnectorTypeHasTrait(c.id, c.trait), c.expected) << c.id << ", " << c.trait;
}

TEST(ConnectorTypeTraits, AliasAndUnionTraitsAgreeForEveryId) {
    // Runs past both ends of the table, 0 to 51, so the relations must also hold for ids that have
    // no record.
    for (int id = -2; id < 66; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ConnectorTypeHasTrait(id, DoubleStreamAlt), ConnectorTypeHasTrait(id, DoubleStream));
        EXPECT_EQ(ConnectorTypeHasTrait(id, PlainValueAlt), ConnectorTypeHasTrait(id, PlainValue));
        EXPECT_EQ(ConnectorTypeHasTrait(id, FloatOrBooleanStream),
                  ConnectorTypeHasTrait(id, FloatStream) || ConnectorTypeHasTrait(id, BooleanStream));
        EXPECT_EQ(ConnectorTypeHasTrait(id, PolyOrMono),
                  ConnectorTypeHasTrait(id, AnyMono) || ConnectorTypeHasTrait(id, AnyPoly));
        for (int trait : {-1, 16, 100}) EXPECT_FALSE(ConnectorTypeHasTrait(id, trait));
        // Every stream kind of a narrower trait is a stream.
        for (int trait = 1; trait <= 12; ++trait) {
            // The implication is tested for traits 1 to 12 alone; holding trait 13, 14 or 15 is
            // not required to make a type a stream.
            if (ConnectorTypeHasTrait(id, trait)) {
                EXPECT_TRUE(ConnectorTypeHasTrait(id, AnyStream)) << trait;
            }
        }
    }
}

TEST(ConnectorTypeTraits, SecondFloatAndBooleanBelongToNoTrait) {
    // 49 and 50 share their names with 2 and 15 but are separate ids, and code that asks for a
    // trait gets false for both.
    for (int id : {49, 50, 0, 41})
        for (int trait = 0; trait < 16; ++trait) EXPECT_FALSE(ConnectorTypeHasTrait(id, trait)) << id << ", " << trait;
}

TEST(ConnectorTypeDisplayOrder, ListsTheSelectableTypes) {
    const std::vector<ConnectorTypeId> expected = {20, 9,  15, 2,  3,  1,  23, 24, 33, 51, 35, 36, 39,
                                                   5,  6,  44, 25, 31, 45, 46, 47, 28, 48, 4,  42, 27,
                                                   21, 7,  8,  12, 13, 43, 14, 17, 18, 16, 32, 29, 30};
    const auto order = GetConnectorTypeDisplayOrder();
    EXPECT_EQ(order, expected);
    EXPECT_EQ(std::set<ConnectorTypeId>(order.begin(), order.end()).size(), order.size());
    for (ConnectorTypeId id : order) EXPECT_NE(GetConnectorType(id), nullptr) << id;
    // These 7 records are left out of the list on purpose: with the 39 ids expected above they
    // make up all 46 records, so a new record must join one side or the other.
    for (ConnectorTypeId hidden : {0, 34, 37, 38, 41, 49, 50})
        EXPECT_EQ(std::count(order.begin(), order.end(), hidden), 0) << hidden;
}

TEST(ConnectorTypeIdLess, TemplateAndEmptySortFirstAndStably) {
    std::vector<ConnectorTypeId> ids = {3, 0, 1, 20};
    std::stable_sort(ids.begin(), ids.end(), ConnectorTypeIdLess);
    // 0 and 20 compare as equal, so the test asks that they come first but not in which order. The
    // rest follow by number.
    EXPECT_EQ(std::set<ConnectorTypeId>(ids.begin(), ids.begin() + 2), (std::set<ConnectorTypeId>{0, 20}));
    EXPECT_EQ(ids[2], 1);
    EXPECT_EQ(ids[3], 3);

    // Neither id is less than the other, and below no id is less than itself. Sorting needs such a
    // strict order; answering true both ways would make the result of std::stable_sort undefined.
    EXPECT_FALSE(ConnectorTypeIdLess(0, 20));
    EXPECT_FALSE(ConnectorTypeIdLess(20, 0));
    EXPECT_FALSE(ConnectorTypeIdLess(5, 5));
    EXPECT_FALSE(ConnectorTypeIdLess(20, 20));
    EXPECT_TRUE(ConnectorTypeIdLess(20, 1));
    // By number 0 is not less than -5, so the rule for the two special ids must be applied before
    // the numbers are compared.
    EXPECT_TRUE(ConnectorTypeIdLess(0, -5));
    EXPECT_FALSE(ConnectorTypeIdLess(51, 0));
    // 19 has no record and is still ordered by its number, so the comparison doesn't depend on a
    // record being there.
    EXPECT_TRUE(ConnectorTypeIdLess(19, 21));
}

TEST(ConnectorTypeDrawColor, LightKindsBrightenOthersDarken) {
    const CConnectorType& string = *GetConnectorType(1);
    EXPECT_EQ(string.GetDrawColor(0), 0x8000c000u);
    // The amount is held to 0 to 1: -3 acts as 0 and gives the plain colour, and 5 acts as 1.
    EXPECT_EQ(string.GetDrawColor(-3), 0x8000c000u);
    EXPECT_EQ(string.GetDrawColor(1), string.GetDrawColor(5));
    // 0x80 + (0xff - 0x80) * 0.75 = 223.25; 0xc0 * 0.25 = 48.
    EXPECT_EQ(string.GetDrawColor(1), 0xdf003000u);

    // At amount 1 a light kind goes the whole way to opaque white, while the others go three
    // quarters of the way to opaque black.
    EXPECT_EQ(GetConnectorType(5)->GetDrawColor(1), 0xffffffffu);
    EXPECT_EQ(GetConnectorType(7)->GetDrawColor(1), 0xffffffffu);
    // Alpha 0x80 halfway to 0xff is 191.5, truncated.
    EXPECT_EQ(GetConnectorType(5)->GetDrawColor(0.5f), 0xbfffffffu);
    // Template is opaque dark grey, not light: three quarters towards black.
    EXPECT_EQ(GetConnectorType(20)->GetDrawColor(1), 0xff101010u);
}

// The flag belongs to a glyph entry and not to the type, so one glyph can mix both sorts: type 23
// has 12 entries, of which 9 cast a shadow.
int ShadowCount(const CConnectorType& type) {
    const auto& glyph = type.GetGlyph();
    return static_cast<int>(std::count_if(glyph.begin(), glyph.end(), [](const GlyphEntry& e) { return e.castsShadow; }));
}

TEST(ConnectorTypeGlyph, EmptyAndInvisibleDrawNothing) {
    EXPECT_TRUE(GetConnectorType(0)->GetGlyph().empty());
    EXPECT_TRUE(GetConnectorType(41)->GetGlyph().empty());
    EXPECT_EQ(GetConnectorType(0)->GetColour(), 0u);
    EXPECT_EQ(GetConnectorType(41)->GetColour(), 0u);
}

TEST(ConnectorTypeGlyph, StringIsADiscThatCastsShadowWithTwoWhiteArcs) {
    const auto& glyph = GetConnectorType(1)->GetGlyph();
    // Stops the test here if entries are missing, since the checks below index up to 3.
    ASSERT_EQ(glyph.size(), 4u);
    EXPECT_EQ(glyph[0].shape, GlyphShape::EllipseFilled);
    EXPECT_EQ(glyph[0].colour, 0xff004000u);
    // The rectangle is left, top, width, height: -0.9 + 1.8 = 0.9, so the disc has radius 0.9
    // around the glyph's origin.
    EXPECT_TRUE(glyph[0].rect.Equals(Gdiplus::RectF(-0.9f, -0.9f, 1.8f, 1.8f)));
    EXPECT_EQ(glyph[1].shape, GlyphShape::Ellipse);
    EXPECT_EQ(glyph[1].colour, 0xff80c080u);
    EXPECT_FLOAT_EQ(glyph[1].penWidth, 0.3f);
    EXPECT_TRUE(glyph[0].castsShadow && glyph[1].castsShadow);
    for (int i : {2, 3}) {
        EXPECT_EQ(glyph[i].shape, GlyphShape::Arc);
        EXPECT_EQ(glyph[i].colour, 0xffffffffu);
        EXPECT_FLOAT_EQ(glyph[i].penWidth, 0.2f);
        EXPECT_FALSE(glyph[i].castsShadow);
        EXPECT_FLOAT_EQ(glyph[i].sweepAngle, 240);
    }
    // The arcs start half a turn apart and run from 90 to 330 and from -90 to 150 degrees.
    EXPECT_FLOAT_EQ(glyph[2].startAngle, 90);
    EXPECT_FLOAT_EQ(glyph[3].startAngle, -90);
}

TEST(ConnectorTypeGlyph, MemoryKindsCastShadowsWithTheirBoxButNotWithTheirDots) {
    const auto& mem = GetConnectorType(35)->GetGlyph();
    ASSERT_EQ(mem.size(), 5u);
    EXPECT_EQ(ShadowCount(*GetConnectorType(35)), 5);
    EXPECT_EQ(mem[0].shape, GlyphShape::RectFilled);
    EXPECT_EQ(mem[0].colour, 0xff000000u);
    for (std::size_t i = 1; i < mem.size(); ++i) {
        EXPECT_EQ(mem[i].shape, GlyphShape::Line);
        EXPECT_EQ(mem[i].colour, 0xff808080u);
        EXPECT_FLOAT_EQ(mem[i].penWidth, 0.3f);
    }
    const auto& stereo = GetConnectorType(37)->GetGlyph();
    ASSERT_EQ(stereo.size(), 7u);
    // The two dots are expected at the end of the list, after five other entries.
    for (std::size_t i : {5u, 6u}) {
        EXPECT_EQ(stereo[i].shape, GlyphShape::EllipseFilled);
        EXPECT_EQ(stereo[i].colour, 0xffffffffu);
        EXPECT_FALSE(stereo[i].castsShadow);
    }
    EXPECT_EQ(ShadowCount(*GetConnectorType(36)), 8);
    EXPECT_EQ(ShadowCount(*GetConnectorType(38)), 5);
}

TEST(ConnectorTypeGlyph, BaseShapesOfArraysAndDoubleStreams) {
    // Arrays: four quarter discs filled, outlined, and covered in the middle.
    const auto& floatArray = GetConnectorType(23)->GetGlyph();
    ASSERT_EQ(floatArray.size(), 12u);
    // The base alone has 4 + 4 + 1 = 9 entries, which leaves 3 of the 12 that cast no shadow.
    EXPECT_EQ(ShadowCount(*GetConnectorType(23)), 9);
    EXPECT_EQ(floatArray[8].shape, GlyphShape::EllipseFilled);
    EXPECT_TRUE(floatArray[8].rect.Equals(Gdiplus::RectF(-0.7f, -0.7f, 1.4f, 1.4f)));
    EXPECT_EQ(floatArray[4].shape, GlyphShape::Ellipse);

    const auto& streamDouble = GetConnectorType(45)->GetGlyph();
    ASSERT_EQ(streamDouble.size(), 4u);
    EXPECT_EQ(streamDouble[0].shape, GlyphShape::PathFilled);
    EXPECT_EQ(streamDouble[1].shape, GlyphShape::Path);
    EXPECT_EQ(streamDouble[2].colour, 0xff747474u);

    EXPECT_EQ(GetConnectorType(20)->GetGlyph().size(), 2u);
    EXPECT_EQ(GetConnectorType(49)->GetGlyph().size(), 2u);
    EXPECT_EQ(GetConnectorType(14)->GetGlyph().size(), 7u);
}

}  // namespace
