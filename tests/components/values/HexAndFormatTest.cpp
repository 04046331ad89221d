/*
 * Checks the components that turn numbers, characters and byte strings into text and back, and the
 * one that applies a printf-like format to a value. A test makes a component by its type id, links
 * scripted sources to its inputs, changes the source values and pulls output 0. Two tests also
 * send triggers and count what arrives at a linked sink. The format tests extend the converter
 * fixture, so they share its id and text helpers.
 */
#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/StringUtils.h"
#include "support/MidiComponents.h"
#include "support/MissingTool.h"

namespace {

using namespace connector_types;

// The converters between numbers, characters and their texts, fed by scripted sources.
class HexAndFormat : public MidiComponentTest {
protected:
    // A trigger id sent twice can be swallowed by a converter, as the test of repeated ids below
    // shows, so a test that wants a separate event takes a new id here.
    TriggerId Fresh() { return synth.NextTriggerId(); }
    // Keeps zero bytes inside the text. The case of code 0 needs this: it expects a string of
    // length 1 that holds one zero byte, not an empty one.
    static std::string Text(const CString& s) { return std::string(s.View()); }
};

TEST_F(HexAndFormat, IntegersToAndFromText) {
    CInst* toHex = Make(510);
    ScriptedComponent* number = Source(*toHex, 0, kInt);
    // Digits come in whole bytes, as many as the value needs: 256 gives 0100, not 100, and 0 still
    // gives one byte. A negative value is written as its 32-bit pattern, so -1 is FFFFFFFF.
    for (const auto& [value, hex] : std::vector<std::pair<std::int32_t, const char*>>{
             {10, "0A"}, {255, "FF"}, {256, "0100"}, {-1, "FFFFFFFF"}, {0, "00"}, {INT32_MIN, "80000000"}}) {
        number->intValue = value;
        EXPECT_EQ(Text(toHex->R2L_GetString(Fresh(), 0)), hex) << value;
    }

    CInst* fromHex = Make(511);
    ScriptedComponent* text = Source(*fromHex, 0, kString);
    // Leading blanks, a sign and a 0x prefix in either case are accepted. Reading ends at the
    // first other character: 0X1g gives 1, and zz, with no digit at all, gives 0. Too many digits
    // keep the low 32 bits, so 123456789 becomes 0x23456789.
    for (const auto& [hex, value] : std::vector<std::pair<const char*, std::int32_t>>{
             {"  ff", 255}, {"0x1A", 26}, {"zz", 0}, {"", 0}, {"\t-1", -1}, {"+10", 16}, {"0x", 0}, {"0xZ", 0},
             {"x1", 0}, {"0X1g", 1}, {"FFFFFFFF", -1}, {"123456789", 0x23456789}, {" -0x10", -16}}) {
        text->stringValue = hex;
        EXPECT_EQ(fromHex->R2L_GetInt(Fresh(), 0), value) << "'" << hex << "'";
    }

    CInst* toString = Make(431);
    ScriptedComponent* code = Source(*toString, 0, kInt);
    // The low 8 bits count: 321 is 256 + 65 and gives A like 65 does, and -1 gives the byte FF.
    for (const auto& [value, bytes] : std::vector<std::pair<std::int32_t, std::string>>{
             {65, "A"}, {321, "A"}, {-1, "\xFF"}, {0, std::string(1, '\0')}}) {
        code->intValue = value;
        EXPECT_EQ(Text(toString->R2L_GetString(Fresh(), 0)), bytes) << value;
    }

    CInst* toCode = Make(432);
    ScriptedComponent* character = Source(*toCode, 0, kString);
    // The first byte is read as unsigned, so E9 is 233 and not -23, and the rest of the text is
    // ignored. An empty text gives 0.
    for (const auto& [bytes, value] :
         std::vector<std::pair<const char*, std::int32_t>>{{"\xE9t\xE9", 233}, {"A", 65}, {"", 0}}) {
        character->stringValue = bytes;
        EXPECT_EQ(toCode->R2L_GetInt(Fresh(), 0), value);
    }
}

TEST_F(HexAndFormat, BytesToAndFromHexAndBinaryDigits) {
    struct Case {
        int typeId;
        std::string input;
        std::string output;
    };
    // By type id: 592 writes bytes as hex, 593 reads hex back, 1001 turns hex into binary digits
    // and 1000 binary digits into hex. 593 and 1001 take digits in pairs and drop an odd last one;
    // a pair that starts with a bad digit gives 0, while 4z keeps the 4. 1000 groups by eight from
    // the right, so 110000000 splits into 1 and 10000000 and gives 0180.
    const Case cases[] = {
        {592, "AB", "4142"},
        {592, std::string("\0\xFF", 2), "00FF"},
        {592, "", ""},
        {593, "4142", "AB"},
        {593, "41424", "AB"},
        {593, "6a6B", "jk"},
        {593, "zz41", std::string("\0A", 2)},
        {593, "4z", "\x04"},
        {1001, "0F", "00001111"},
        {1001, "A5", "10100101"},
        {1001, "fF0", "11111111"},
        {1001, "G1", "00000000"},
        {1000, "2", "02"},
        {1000, "101", "05"},
        {1000, "", ""},
        {1000, "1111000010101010", "F0AA"},
        {1000, "110000000", "0180"},
        {1000, "x1", "01"},
        // A digit above 1 counts its value: nine times 255.
        {1000, "99999999", "8F7"},
    };
    for (const Case& c : cases) {
        CInst* converter = Make(c.typeId);
        // The length is passed along because one input starts with a zero byte, which would end a
        // plain C string.
        Source(*converter, 0, kString)->stringValue = CString(c.input.data(), static_cast<int>(c.input.size()));
        EXPECT_EQ(Text(converter->R2L_GetString(Fresh(), 0)), c.output) << "type " << c.typeId << " of '" << c.input
                                                                        << "'";
    }
}

TEST_F(HexAndFormat, ConvertersPassEachIdOnceButStringToCodeEveryTrigger) {
    // 511 and 432 give integers, so their sink is an Int one. 432 is also the type that passes a
    // repeated id on again.
    for (int typeId : {431, 510, 511, 592, 593, 1000, 1001, 432}) {
        CInst* converter = Make(typeId);
        ScriptedComponent* sink = Sink(*converter, 0, typeId == 511 || typeId == 432 ? kInt : kString);
        const TriggerId id = Fresh();
        converter->L2R_TriggerId(id, 0);
        converter->L2R_TriggerId(id, 0);
        EXPECT_EQ(sink->triggers.size(), typeId == 432 ? 2u : 1u) << "type " << typeId;
    }
}

class FormatStrings : public HexAndFormat {
protected:
    // The text of the format applied to a source of that kind.
    std::string Formatted(const char* format, ConnectorTypeId kind, float value) {
        // Input 0 takes the value and input 1 the format.
        CInst* component = Make(407);
        ScriptedComponent* source = Source(*component, 0, kind);
        // The link reads the source by its own kind.
        source->floatValue = value;
        source->intValue = static_cast<std::int32_t>(value);
        // A string source carries the number as text: 12.75 arrives as "12.75", and %d then gives
        // 12.
        source->stringValue = ::FormatString("%g", static_cast<double>(value));
        Source(*component, 1, kString)->stringValue = format;
        return Text(component->R2L_GetString(Fresh(), 0));
    }
};

TEST_F(FormatStrings, OneNumericConversionOfTheSourcesKind) {
    struct Case {
        const char* format;
        ConnectorTypeId kind;
        float value;
        const char* text;
    };
    // The l of %ld and %.2lf is accepted and a format without a conversion comes out as it is. A
    // refused format gives an empty text. In printf itself, a conversion that does not match its
    // argument is undefined behaviour, which is why %f on an Int source must not get through.
    const Case cases[] = {
        {"%.2f", kFloat, 3.14159f, "3.14"},
        {"%d", kInt, 7, "7"},
        {"%5.1e", kFloat, 12345.0f, "1.2e+04"},
        {"%+08.3f Hz", kFloat, -2.5f, "-002.500 Hz"},
        {"%.2lf", kFloat, 0.5f, "0.50"},
        {"%ld", kInt, 42, "42"},
        {"%X", kInt, 255, "FF"},
        {"%d", kString, 12.75f, "12"},
        {"100%% of %d", kInt, 3, "100% of 3"},
        {"plain", kInt, 3, "plain"},
        // Refused: strings, counts, stars, two conversions, the other kind, long sizes, no end.
        {"%s", kInt, 1, ""},
        {"%5s", kInt, 1, ""},
        {"%ls", kInt, 1, ""},
        {"%n", kInt, 1, ""},
        {"%d%n", kInt, 1, ""},
        {"%*d", kInt, 1, ""},
        {"%.*f", kFloat, 1, ""},
        {"%d %d", kInt, 1, ""},
        {"%f", kInt, 1, ""},
        {"%d", kFloat, 1, ""},
        {"%lld", kInt, 1, ""},
        {"%c", kInt, 65, ""},
        {"%p", kInt, 1, ""},
        {"%99999d", kInt, 1, ""},
        {"%.5000f", kFloat, 1, ""},
        {"abc %", kInt, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatted(c.format, c.kind, c.value), c.text) << c.format;

    CInst* unlinked = Make(407);
    Source(*unlinked, 1, kString)->stringValue = "%d";
    EXPECT_EQ(Text(unlinked->R2L_GetString(Fresh(), 0)), "") << "no source, no text";
}

TEST_F(FormatStrings, ACommaLocaleChangesNothing) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the text setlocale returns may be overwritten by the next call to it.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no de_DE.UTF-8 locale (scripts/setup makes it)");
    // The German locale writes a decimal comma, which printf would follow. This is an EXPECT so
    // that a failure still reaches the line that restores the locale, which is shared by the whole
    // process.
    EXPECT_EQ(Formatted("%.2f", kFloat, 3.14159f), "3.14");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(FormatStrings, KeepsItsResultUntilATrigger) {
    CInst* component = Make(407);
    ScriptedComponent* source = Source(*component, 0, kFloat);
    Source(*component, 1, kString)->stringValue = "%.1f";
    ScriptedComponent* sink = Sink(*component, 0, kString);
    source->floatValue = 1;
    EXPECT_EQ(Text(component->R2L_GetString(Fresh(), 0)), "1.0");
    // No trigger follows this change, so the next pull must still give the text made from 1.
    source->floatValue = 2;
    EXPECT_EQ(Text(component->R2L_GetString(Fresh(), 0)), "1.0") << "kept";
    const TriggerId id = Fresh();
    component->L2R_TriggerId(id, 0);
    // The same id goes to both inputs, and both triggers must reach the sink, unlike with most of
    // the converters above.
    component->L2R_TriggerId(id, 1);
    EXPECT_EQ(Text(component->R2L_GetString(Fresh(), 0)), "2.0");
    ASSERT_EQ(sink->triggers.size(), 2u) << "every trigger passes on";
    EXPECT_EQ(sink->triggers[0].id, id);

}

}  // namespace
