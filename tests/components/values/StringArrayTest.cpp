/*
 * Drives the string list components through their numbered inputs and outputs and checks the
 * lists, the triggers sent on and the saved bytes. A test makes a component by type id, links
 * scripted sources whose values it changes between steps, and then fires an input or pulls an
 * output. Some components hold a list that changes on a trigger or a load, while others work out
 * their answer from the linked sources when pulled. The last tests run records through byte
 * archives and compare whole records, including older and damaged ones.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Strings = std::vector<CString>;

// The string list components on the shared component fixture: factory-made components, scripted
// sources and recording sinks.
class StringArrays : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    // Each call takes a new id, so a component that passes an id on only once cannot swallow a
    // later step of the same test.
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(Fresh(), input); }
    // A null list and an empty one both come back as an empty copy, so a test that must tell them
    // apart calls R2L_GetStringArray itself. The pull id is 1 on every call, so the tests also
    // rely on these components answering with their present state when an id repeats.
    static Strings ListOf(CInst& component, WORD output = 0) {
        const Strings* list = component.R2L_GetStringArray(1, output);
        return list ? *list : Strings{};
    }
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // An exception from LoadData would leave this helper and fail the test, so the test of broken
    // records calls LoadFromBytes directly. Pass a lower version to load an older record form.
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
};

// As the steps show, input 2 sets at an index, 3 clears, 4 copies the linked list, 5 inserts and 6
// removes. The sink counts add up over the whole test, so each expected triple builds on the one
// before it.
TEST_F(StringArrays, EditableSetsInsertsRemovesAndClears) {
    CInst* list = Make(338);
    ScriptedComponent* value = Source(*list, 0, kString);
    ScriptedComponent* index = Source(*list, 1, kInt);
    const auto sinks = Sinks(*list, 3, kInt);

    // Setting index 3 of an empty list fills places 0 to 2 with empty strings. The size goes from
    // 0 to 4, so output 2, which gives the size, fires along with the other two.
    value->stringValue = "d";
    index->intValue = 3;
    Trigger(*list, 2);
    EXPECT_EQ(ListOf(*list), (Strings{"", "", "", "d"}));
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1})) << "the size changed";
    EXPECT_EQ(list->R2L_GetInt(1, 2), 4);
    // Index 1 lies inside the four entries, so the list becomes "", "b", "", "d" and keeps its
    // size. Output 2 therefore stays at one trigger.
    index->intValue = 1;
    value->stringValue = "b";
    Trigger(*list, 2);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{2, 2, 1})) << "same size: outputs 0 and 1 only";
    EXPECT_STREQ(list->R2L_GetString(1, 0).GetString(), "bd") << "joined without separator";

    Trigger(*list, 3);
    EXPECT_TRUE(ListOf(*list).empty());
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{3, 2, 2})) << "clear: outputs 0 and 2, not 1";

    // The source holds only the address of this vector, so it has to outlive the triggers that
    // read it.
    Strings ab{"a", "b"};
    Source(*list, 4, kStringArray)->stringArray = &ab;
    Trigger(*list, 4);
    value->stringValue = "x";
    index->intValue = 0;
    Trigger(*list, 5);
    EXPECT_EQ(ListOf(*list), (Strings{"x", "a", "b"}));
    // Copying again brings the list back to "a", "b". An insert at 5 then pads places 2 to 4 and
    // puts "x" at 5, which makes six entries.
    Trigger(*list, 4);
    index->intValue = 5;
    Trigger(*list, 5);
    EXPECT_EQ(ListOf(*list), (Strings{"a", "b", "", "", "", "x"}));
    // Removing "b" leaves five entries, which makes 5 the first index past the end for the loop
    // below.
    index->intValue = 1;
    Trigger(*list, 6);
    EXPECT_EQ(ListOf(*list), (Strings{"a", "", "", "", "x"}));

    // Remove refuses an index on either side of the list. Set and insert are tried only with -1,
    // because an index past the end makes them pad the list instead.
    const auto before = Counts(sinks);
    for (int at : {-1, 5}) {
        index->intValue = at;
        Trigger(*list, 6);
    }
    index->intValue = -1;
    Trigger(*list, 2);
    Trigger(*list, 5);
    Trigger(*list, 0);
    Trigger(*list, 1);
    EXPECT_EQ(Counts(sinks), before) << "out-of-range indexes and inputs 0 and 1 do nothing";
}

// The sink is linked before the sources, so it would record anything sent while a link is being
// made.
TEST_F(StringArrays, EditableLoadsALinkedListAtOnceAndIgnoresOtherLinks) {
    CInst* list = Make(338);
    ScriptedComponent* sink = Sink(*list, 0, kStringArray);
    ScriptedComponent* source = AddScripted();
    source->AddOutput(kString);
    ConnectAndNotify(*root(), source->Out(0), InputOf(*list, 2));
    EXPECT_TRUE(sink->triggers.empty()) << "a link on the set input sets nothing";
    EXPECT_TRUE(ListOf(*list).empty());

    Strings copied{"p", "q"};
    ScriptedComponent* arrays = AddScripted();
    arrays->AddOutput(kStringArray);
    arrays->stringArray = &copied;
    // No trigger is fired here: the new link on input 4 alone makes the component copy the list
    // and send once.
    ConnectAndNotify(*root(), arrays->Out(0), InputOf(*list, 4));
    EXPECT_EQ(ListOf(*list), copied);
    EXPECT_EQ(sink->triggers.size(), 1u);
}

// Input 1 gives the size, input 2 the filler and input 3 builds the list. With size 3 and the
// source "a", one entry is copied and two places get "z".
TEST_F(StringArrays, FixedSizeFillsAfterTheSource) {
    CInst* fixed = Make(616);
    Source(*fixed, 1, kInt)->intValue = 3;
    Source(*fixed, 2, kString)->stringValue = "z";
    ScriptedComponent* sink = Sink(*fixed, 0, kStringArray);
    Trigger(*fixed, 3);
    EXPECT_EQ(ListOf(*fixed), (Strings{"z", "z", "z"})) << "unlinked source";
    Strings source{"a"};
    Source(*fixed, 0, kStringArray)->stringArray = &source;
    Trigger(*fixed, 3);
    EXPECT_EQ(ListOf(*fixed), (Strings{"a", "z", "z"}));
    // The two sends counted below come from the two triggers on input 3, so this one on input 0
    // added none.
    Trigger(*fixed, 0);
    EXPECT_EQ(sink->triggers.size(), 2u) << "only the make input acts";
}

// The size is taken by the trigger on input 0, before values arrive on input 2. After "a", "b" and
// "c" the list of three is full, so "d" enters at the front and "a" drops off the end.
TEST_F(StringArrays, HistoryKeepsTheNewestFirst) {
    CInst* history = Make(612);
    ScriptedComponent* size = Source(*history, 0, kInt);
    ScriptedComponent* value = Source(*history, 1, kString);
    ScriptedComponent* oldestFirst = Source(*history, 3, kBoolean);
    size->intValue = 3;
    Trigger(*history, 0);
    for (const char* s : {"a", "b", "c", "d"}) {
        value->stringValue = s;
        Trigger(*history, 2);
    }
    EXPECT_EQ(ListOf(*history), (Strings{"d", "c", "b"}));
    // No trigger follows the change of this flag, so the order is chosen when the list is pulled.
    oldestFirst->boolValue = true;
    EXPECT_EQ(ListOf(*history), (Strings{"b", "c", "d"}));
}

// The element is held from the last trigger on input 2. Setting the index, or firing input 1,
// leaves the held text empty at first.
TEST_F(StringArrays, GetAtTakesTheElementOnATrigger) {
    CInst* getAt = Make(273);
    Strings source{"x", "y"};
    Source(*getAt, 0, kStringArray)->stringArray = &source;
    ScriptedComponent* index = Source(*getAt, 1, kInt);
    const auto sinks = Sinks(*getAt, 2, kString);
    index->intValue = 1;
    Trigger(*getAt, 1);
    EXPECT_TRUE(getAt->R2L_GetString(1, 0).IsEmpty()) << "only the get input takes";
    Trigger(*getAt, 2);
    EXPECT_STREQ(getAt->R2L_GetString(1, 0).GetString(), "y");
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(sinks[0]->triggers[0].id, sinks[1]->triggers[0].id) << "one refreshed id on both";
    // The list has two entries, so index 2 is the first one outside. The get then replaces the
    // held "y" with an empty string instead of keeping it.
    index->intValue = 2;
    Trigger(*getAt, 2);
    EXPECT_TRUE(getAt->R2L_GetString(1, 0).IsEmpty()) << "outside the list";
}

TEST_F(StringArrays, FindAnElementWithOrWithoutCase) {
    struct Case {
        const char* search;
        bool caseSensitive;
        bool fromEnd;
        std::int32_t index;
    };
    // These run against the list "a", "b", "b", "". Without case "B" matches at 1 from the start
    // and at 2 from the end, and with case nowhere. An empty search is a real search here and
    // finds the empty entry at 3.
    const Case cases[] = {
        {"B", false, false, 1}, {"B", false, true, 2}, {"B", true, false, -1}, {"b", true, true, 2},
        {"", true, false, 3},   {"c", false, false, -1},
    };
    CInst* find = Make(493);
    Strings list{"a", "b", "b", ""};
    ScriptedComponent* array = Source(*find, 0, kStringArray);
    array->stringArray = &list;
    ScriptedComponent* search = Source(*find, 1, kString);
    ScriptedComponent* caseSensitive = Source(*find, 2, kBoolean);
    ScriptedComponent* fromEnd = Source(*find, 3, kBoolean);
    for (const Case& c : cases) {
        search->stringValue = c.search;
        caseSensitive->boolValue = c.caseSensitive;
        fromEnd->boolValue = c.fromEnd;
        EXPECT_EQ(find->R2L_GetInt(Fresh(), 0), c.index) << "'" << c.search << "'";
    }
    array->stringArray = nullptr;
    EXPECT_EQ(find->R2L_GetInt(Fresh(), 0), -1) << "no list";
    // The component reaches this vector through a pointer, so folding case in place would change
    // the list of whoever supplied it.
    EXPECT_EQ(list[1], CString("b")) << "folding works on copies";
}

TEST_F(StringArrays, SplitAListAtAnIndex) {
    struct Case {
        std::int32_t index;
        Strings first;
        Strings second;
    };
    // The index is the number of entries that go to the first list. Below 0 it acts as 0 and above
    // 3 as 3, and the two ends of the 32-bit range check that this holds without wrapping round.
    const Case cases[] = {
        {1, {"a"}, {"b", "c"}},      {-1, {}, {"a", "b", "c"}},        {0, {}, {"a", "b", "c"}},
        {3, {"a", "b", "c"}, {}},    {INT32_MAX, {"a", "b", "c"}, {}}, {INT32_MIN, {}, {"a", "b", "c"}},
    };
    CInst* split = Make(494);
    Strings list{"a", "b", "c"};
    ScriptedComponent* array = Source(*split, 0, kStringArray);
    array->stringArray = &list;
    ScriptedComponent* index = Source(*split, 1, kInt);
    for (const Case& c : cases) {
        index->intValue = c.index;
        EXPECT_EQ(ListOf(*split, 0), c.first) << c.index;
        EXPECT_EQ(ListOf(*split, 1), c.second) << c.index;
    }
    // With no source list both outputs answer null, not an empty list. ListOf would hide that
    // difference, hence the direct calls.
    array->stringArray = nullptr;
    EXPECT_EQ(split->R2L_GetStringArray(Fresh(), 0), nullptr);
    EXPECT_EQ(split->R2L_GetStringArray(Fresh(), 1), nullptr);

    // One trigger on input 1 reaches both outputs under a single new id, so what follows can see
    // the two sends as one event. The ASSERT on the counts guards the indexing below it.
    const auto sinks = Sinks(*split, 2, kStringArray);
    const TriggerId id = Fresh();
    split->L2R_TriggerId(id, 1);
    ASSERT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    EXPECT_NE(sinks[0]->triggers[0].id, id) << "a refreshed id";
    EXPECT_EQ(sinks[0]->triggers[0].id, sinks[1]->triggers[0].id);
}

TEST_F(StringArrays, JoinWithAndWithoutSeparator) {
    // The empty middle entry is skipped along with its separator: the result is "a, b" and not "a,
    // , b".
    Strings list{"a", "", "b"};
    CInst* join = Make(573);
    Source(*join, 0, kStringArray)->stringArray = &list;
    ScriptedComponent* separator = Source(*join, 1, kString);
    separator->stringValue = ", ";
    EXPECT_STREQ(join->R2L_GetString(Fresh(), 0).GetString(), "a, b");
    separator->stringValue = "";
    EXPECT_STREQ(join->R2L_GetString(Fresh(), 0).GetString(), "ab");

    CInst* concatenate = Make(441);
    ScriptedComponent* array = Source(*concatenate, 0, kStringArray);
    array->stringArray = &list;
    EXPECT_STREQ(concatenate->R2L_GetString(Fresh(), 0).GetString(), "ab");
    array->stringArray = nullptr;
    EXPECT_TRUE(concatenate->R2L_GetString(Fresh(), 0).IsEmpty()) << "no list";
}

TEST_F(StringArrays, CutATextByBytesSeparatorAndChunkLength) {
    struct Case {
        std::string text;
        const char* separator;
        std::int32_t chunk;
        Strings list;
    };
    // With a separator the pieces are trimmed, and an empty piece between or after separators is
    // kept, yet a blank text gives no pieces at all. Without one the text stays untrimmed, and an
    // empty text gives one empty entry. A positive chunk length then cuts each piece on its own,
    // so "defgh" at 2 becomes "de", "fg", "h". Zero or a negative length cuts nothing.
    const Case cases[] = {
        {" a , b ,", ",", 0, {"a", "b", ""}},
        {"abcde", "", 2, {"ab", "cd", "e"}},
        {"", "", 0, {""}},
        {"", ",", 0, {}},
        {"  ", ",", 0, {}},
        {" x ", "", 0, {" x "}},
        {"abc,defgh", ",", 2, {"ab", "c", "de", "fg", "h"}},
        {"abc", ",", 3, {"abc"}},
        {"abc", ",", INT32_MAX, {"abc"}},
        {"a::b", "::", -4, {"a", "b"}},
        {"a,,b", ",", 1, {"a", "", "b"}},
    };
    CInst* cut = Make(572);
    ScriptedComponent* text = Source(*cut, 0, kString);
    ScriptedComponent* separator = Source(*cut, 1, kString);
    ScriptedComponent* chunk = Source(*cut, 2, kInt);
    for (const Case& c : cases) {
        text->stringValue = c.text.c_str();
        separator->stringValue = c.separator;
        chunk->intValue = c.chunk;
        EXPECT_EQ(ListOf(*cut), c.list) << "'" << c.text << "' at '" << c.separator << "' chunk " << c.chunk;
    }

    // This one gives an entry for each byte. The length of 3 is passed explicitly because a plain
    // literal would end at the zero byte, which must come out as an entry of its own.
    CInst* bytes = Make(438);
    ScriptedComponent* source = Source(*bytes, 0, kString);
    source->stringValue = CString("a\0b", 3);
    EXPECT_EQ(ListOf(*bytes), (Strings{"a", CString("\0", 1), "b"}));
    source->stringValue = "";
    EXPECT_TRUE(ListOf(*bytes).empty());
}

TEST_F(StringArrays, TriggersPassOnceOrEveryTimeByTypeId) {
    struct Case {
        int typeId;
        ConnectorTypeId output;
        std::size_t sent;
    };
    // The last number is how many of two triggers with one id get through: 2 where every trigger
    // passes, 1 where a repeated id is stopped.
    for (const Case& c : {Case{493, kInt, 2}, Case{441, kString, 2}, Case{438, kStringArray, 2},
                          Case{573, kString, 1}, Case{572, kStringArray, 1}}) {
        CInst* component = Make(c.typeId);
        ScriptedComponent* sink = Sink(*component, 0, c.output);
        const TriggerId id = Fresh();
        component->L2R_TriggerId(id, 0);
        component->L2R_TriggerId(id, 0);
        EXPECT_EQ(sink->triggers.size(), c.sent) << "type " << c.typeId;
        EXPECT_EQ(sink->triggers[0].id, id) << "the arriving id";
    }
}

TEST_F(StringArrays, RecordsRoundTripByteForByte) {
    // A length of 300 does not fit in one byte, so this entry forces the long form of the string
    // record.
    const std::string longText(300, 'w');
    // The long form: 0xFF, then a 16-bit length.
    const auto list =
        ArchiveBytes().I32(3).ShortString("one").ShortString("").U8(0xFF).U16(300).Raw(longText.data(), 300).Get();
    struct Case {
        int typeId;
        std::vector<std::uint8_t> record;
    };
    const Case cases[] = {
        {338, list}, {616, list}, {612, list}, {338, ArchiveBytes().I32(0).Get()},
        {273, ArchiveBytes().ShortString("elem").Get()},
        // Computed from the inputs: nothing stored.
        {493, {}}, {494, {}}, {441, {}}, {573, {}}, {438, {}}, {572, {}},
    };
    // Loading and then saving must give the same bytes. The three list-holding types share one
    // record form, a 32-bit count followed by the strings.
    for (const Case& c : cases) {
        CInst* component = Make(c.typeId);
        Load(*component, c.record);
        EXPECT_EQ(Saved(*component), c.record) << "type " << c.typeId;
    }

    // The record holds the newest entry first. The reversed order has to be available straight
    // after the load, with no value added since.
    CInst* history = Make(612);
    Load(*history, ArchiveBytes().I32(2).ShortString("new").ShortString("old").Get());
    Source(*history, 3, kBoolean)->boolValue = true;
    EXPECT_EQ(ListOf(*history), (Strings{"old", "new"})) << "the reversed list is built on loading";
}

// The older records are passed as no bytes at all, so loading must not try to read a count or an
// element for these versions.
TEST_F(StringArrays, OlderRecordsHoldNoListOrTakeTheElementAfterTheLoad) {
    CInst* list = Make(338);
    Load(*list, {}, 69);
    EXPECT_TRUE(ListOf(*list).empty());
    EXPECT_EQ(Saved(*list), ArchiveBytes().I32(0).Get()) << "saved in today's form";

    CInst* getAt = Make(273);
    Strings source{"p", "q"};
    Source(*getAt, 0, kStringArray)->stringArray = &source;
    Source(*getAt, 1, kInt)->intValue = 1;
    ScriptedComponent* sink = Sink(*getAt, 0, kString);
    // The sources are linked before the load because the element is not in the record and has to
    // come from them. Index 1 of "p", "q" gives "q", and taking it must not send a trigger.
    Load(*getAt, {}, 93);
    getAt->OnLoaded();
    EXPECT_STREQ(getAt->R2L_GetString(1, 0).GetString(), "q");
    EXPECT_TRUE(sink->triggers.empty()) << "no send";
}

TEST_F(StringArrays, ACountBeyondTheRecordRaisesTheArchiveErrorAndKeepsTheList) {
    const auto kept = ArchiveBytes().I32(1).ShortString("k").Get();
    for (int typeId : {338, 616, 612}) {
        CInst* component = Make(typeId);
        Load(*component, kept);
        // The first record promises three strings and holds one, so reading fails partway. The
        // others carry a negative count and the largest one. Each must end in an archive
        // exception, and the old list may be replaced only once the whole new one has been read.
        for (const auto& bytes : {ArchiveBytes().I32(3).ShortString("a").Get(), ArchiveBytes().I32(-1).Get(),
                                  ArchiveBytes().I32(INT32_MAX).Get()}) {
            EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { component->LoadData(ar, 160); }), CArchiveException)
                << "type " << typeId;
            EXPECT_EQ(Saved(*component), kept) << "type " << typeId;
        }
    }
}

}  // namespace
