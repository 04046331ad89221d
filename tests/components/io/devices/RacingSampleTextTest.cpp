/*
 * Checks SampleText, which turns a telemetry mapping and a sample buffer into the text of a hash
 * literal. TelemetryLayout builds both inputs: Add collects variables, Put and PutText write
 * sample bytes, and Mapping lays out the header and the table, with a false table position or
 * variable count if a test asks for one. The tests compare the whole text for the value types, for
 * missing data, for entries that don't fit, for tables outside the mapping and for characters that
 * need escaping.
 */
#include "components/io/devices/RacingSampleText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace RacingTelemetry;

namespace {

// A mapping as a producer writes it: the header, a variable table after it, and a sample buffer.
class TelemetryLayout {
public:
    // Where Mapping places the entries, even when the header it writes claims another position.
    static constexpr std::size_t kTable = 64;

    void Add(std::int32_t type, std::int32_t offset, std::int32_t count, const std::string& name) {
        m_variables.push_back({type, offset, count, name});
    }
    // The type of the argument decides how many bytes are written, hence the explicit integer
    // types at the calls. The sample grows, zero-filled, only when the value would pass its end.
    template <typename T>
    void Put(std::size_t offset, T value) {
        if (m_sample.size() < offset + sizeof value) m_sample.resize(offset + sizeof value);
        std::memcpy(m_sample.data() + offset, &value, sizeof value);
    }
    void PutText(std::size_t offset, const std::string& text) {
        if (m_sample.size() < offset + text.size()) m_sample.resize(offset + text.size());
        std::memcpy(m_sample.data() + offset, text.data(), text.size());
    }
    // Both parameters change only what the header says, not the bytes that follow it. A negative
    // countOverride means the real number of variables.
    std::vector<std::uint8_t> Mapping(std::int32_t table = kTable, std::int32_t countOverride = -1) const {
        std::vector<std::uint8_t> mapping(kTable + m_variables.size() * kVariableEntrySize, 0);
        Write(mapping, kVariableCountOffset, countOverride >= 0 ? countOverride : static_cast<std::int32_t>(m_variables.size()));
        Write(mapping, kVariableTableOffset, table);
        for (std::size_t i = 0; i < m_variables.size(); ++i) {
            const std::size_t entry = kTable + i * kVariableEntrySize;
            Write(mapping, entry, m_variables[i].type);
            Write(mapping, entry + 4, m_variables[i].offset);
            Write(mapping, entry + 8, m_variables[i].count);
            const std::string& name = m_variables[i].name;
            // A shorter name ends in a zero byte because the mapping starts zeroed; one as long as
            // the field leaves no room for it, which a case below relies on.
            std::memcpy(mapping.data() + entry + kVariableNameOffset, name.data(),
                        std::min(name.size(), kVariableEntrySize - kVariableNameOffset));
        }
        return mapping;
    }
    const std::vector<std::uint8_t>& Sample() const { return m_sample; }
    std::string Text() const { return SampleText(Mapping(), m_sample); }

private:
    struct Variable {
        std::int32_t type, offset, count;
        std::string name;
    };
    static void Write(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    std::vector<Variable> m_variables;
    // Tests writing below offset 64 keep this size, and the cases that don't fit are measured
    // against it.
    std::vector<std::uint8_t> m_sample = std::vector<std::uint8_t>(64, 0);
};

}  // namespace

TEST(RacingSampleText, EveryTypeIsWrittenAsAHashEntry) {
    TelemetryLayout layout;
    layout.Add(kFloat, 0, 3, "Speeds");
    layout.Put(0, 1.0f);
    layout.Put(4, 2.5f);
    layout.Put(8, -0.25f);
    layout.Add(kBitField, 12, 1, "Flags");
    layout.Put(12, std::uint32_t{255});
    layout.Add(kText, 16, 4, "Driver");  // a text shows once, whatever its count
    layout.PutText(16, std::string("Ann\0", 4));
    layout.Add(kInt, 24, 1, "Gear");
    layout.Put(24, std::int32_t{-1});
    layout.Add(kByte, 28, 2, "On");
    layout.Put(28, std::uint8_t{1});
    layout.Put(29, std::uint8_t{0});
    layout.Add(kDouble, 32, 1, "Time");
    layout.Put(32, 12.345);
    // Floats and doubles get two decimals, so 12.345 becomes 12.35; a count above 1 puts the
    // values in brackets; a bit field has eight hexadecimal digits, so 255 is 0x000000ff.
    EXPECT_EQ(layout.Text(),
              "{\r\n\"Speeds\"=>[1.00, 2.50, -0.25],\r\n\"Flags\"=>0x000000ff,\r\n\"Driver\"=>\"Ann\",\r\n"
              "\"Gear\"=>-1,\r\n\"On\"=>[1, 0],\r\n\"Time\"=>12.35\r\n}\r\n");
}

TEST(RacingSampleText, WithoutAHeaderOrASampleTheTextSaysSo) {
    EXPECT_EQ(SampleText({}, std::vector<std::uint8_t>(8)), kNoData);
    TelemetryLayout layout;
    EXPECT_EQ(SampleText(layout.Mapping(), {}), kNoData);
    // A valid header without variables is not missing data: it gives an empty pair of braces.
    EXPECT_EQ(layout.Text(), "{\r\n\r\n}\r\n");
}

TEST(RacingSampleText, AVariableThatDoesNotFitIsLeftOut) {
    struct Case {
        const char* what;
        std::int32_t type, offset, count;
        std::string name;
    };
    // The sample has 64 bytes, so 17 floats need 68 and miss by one value. The two huge counts
    // would slip through 32-bit arithmetic: 2^31 times 8 wraps to 0, and INT32_MAX times 8 wraps
    // to -8, which the offset of 8 brings back to 0.
    const Case cases[] = {
        {"value offset beyond the sample", kInt, 64, 1, "Far"},
        {"negative value offset", kInt, -4, 1, "Neg"},
        {"count beyond the sample", kFloat, 0, 17, "Many"},
        {"count of 2^31", kDouble, 8, INT32_MIN, "Huge"},
        {"count near 2^31", kDouble, 8, INT32_MAX, "Huge2"},
        {"zero count", kInt, 0, 0, "None"},
        {"unknown type", 9, 0, 1, "Odd"},
        {"name without its zero byte", kInt, 0, 1, std::string(kVariableEntrySize - kVariableNameOffset, 'n')},
        {"text without its zero byte", kText, 60, 4, "Open"},
    };
    for (const Case& c : cases) {
        TelemetryLayout layout;
        // The good neighbours show that a bad entry is skipped without ending the walk or leaving
        // a stray separator.
        layout.Add(kInt, 0, 1, "Before");
        layout.Add(c.type, c.offset, c.count, c.name);
        layout.Add(kInt, 4, 1, "After");
        // Fills the sample's last four bytes, so the text at offset 60 meets no zero byte before
        // the end.
        layout.PutText(60, "abcd");
        EXPECT_EQ(layout.Text(), "{\r\n\"Before\"=>0,\r\n\"After\"=>0\r\n}\r\n") << c.what;
    }
}

TEST(RacingSampleText, NothingIsReadOutsideTheMapping) {
    TelemetryLayout layout;
    layout.Add(kInt, 0, 1, "Only");
    const std::vector<std::uint8_t> sample = layout.Sample();
    // A table beyond the mapping, a negative one, one whose entries run past its end, and a
    // variable count far beyond the table.
    for (std::int32_t table : {1 << 30, -144, 70})
        EXPECT_EQ(SampleText(layout.Mapping(table), sample), "{\r\n\r\n}\r\n") << table;
    // The walk stops where the mapping ends, so the one real entry is still written.
    EXPECT_EQ(SampleText(layout.Mapping(TelemetryLayout::kTable, INT32_MAX), sample), "{\r\n\"Only\"=>0\r\n}\r\n");
    // A mapping cut inside the header.
    std::vector<std::uint8_t> cut = layout.Mapping();
    // Leaves two of the four bytes of the table offset.
    cut.resize(kVariableTableOffset + 2);
    EXPECT_EQ(SampleText(cut, sample), kNoData);
}

TEST(RacingSampleText, NamesAndTextsStayPlainDataOfADoubleQuotedLiteral) {
    TelemetryLayout layout;
    layout.Add(kInt, 0, 1, "a\"b\\c#{`rm`}");
    layout.Add(kText, 8, 1, "t");
    // The length of 14 takes in the literal's own zero byte, which ends the text. It is read up to
    // that byte although the variable's count is 1.
    layout.PutText(8, std::string("\"#{exit}\\\r\n\x01\xE9", 14) + std::string(1, '\0'));
    // Quotes, backslashes and # get a backslash, and control or non-ASCII bytes become \x with two
    // digits. Backticks and braces stay as they are, since without a bare # they start no
    // interpolation.
    EXPECT_EQ(layout.Text(), "{\r\n\"a\\\"b\\\\c\\#{`rm`}\"=>0,\r\n\"t\"=>\"\\\"\\#{exit}\\\\\\x0D\\x0A\\x01\\xE9\"\r\n}\r\n");
}
