// One telemetry pass: the sample text of a mapping of 100 and 1,000 variables (floats of three
// elements, bit fields and texts that need escaping, in turn), against a plain pass that formats
// the same values without the checks and the escaping.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "components/io/devices/RacingSampleText.h"

using namespace RacingTelemetry;

namespace {

// Compares building the text of a telemetry sample with a bare formatting loop over the same data.
// A generated mapping holds a small header and a table of variable entries, and a separate sample
// buffer holds the values those entries point to by offset. SampleText is given both buffers and
// nothing else about the layout, whereas the baseline repeats the generator's layout and type
// order as constants, so the two must change together.
struct Telemetry {
    std::vector<std::uint8_t> mapping;
    std::vector<std::uint8_t> sample;
};

// Copying with memcpy lets the offset be unaligned. Nothing checks the range: the caller must have
// sized the buffer for offset + 4 bytes.
void Write(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

Telemetry MakeTelemetry(int variables) {
    // The table starts at byte 64, behind the header fields. A slot of 16 bytes fits the largest
    // value, three floats in 12 bytes, and leaves room for a terminator after the 8-byte text.
    constexpr std::size_t kTable = 64, kSlot = 16;
    Telemetry t;
    // The zero fill matters beyond the header: names and texts are copied without a terminator,
    // and the zeros after them end the strings.
    t.mapping.assign(kTable + static_cast<std::size_t>(variables) * kVariableEntrySize, 0);
    t.sample.assign(static_cast<std::size_t>(variables) * kSlot, 0);
    Write(t.mapping, kVariableCountOffset, variables);
    Write(t.mapping, kVariableTableOffset, static_cast<std::int32_t>(kTable));
    for (int i = 0; i < variables; ++i) {
        const std::size_t entry = kTable + static_cast<std::size_t>(i) * kVariableEntrySize;
        const std::size_t slot = static_cast<std::size_t>(i) * kSlot;
        // Types rotate by index: variable 4 is a bit field (4 % 3 = 1) with its value at sample
        // offset 4 * 16 = 64.
        const int type = i % 3 == 0 ? kFloat : i % 3 == 1 ? kBitField : kText;
        Write(t.mapping, entry, type);
        Write(t.mapping, entry + 4, static_cast<std::int32_t>(slot));
        Write(t.mapping, entry + 8, type == kFloat ? 3 : 1);
        const std::string name = "Var\"" + std::to_string(i) + "#";
        std::memcpy(t.mapping.data() + entry + kVariableNameOffset, name.data(), name.size());
        if (type == kFloat) {
            for (int j = 0; j < 3; ++j) {
                // Variable 3 holds 1.5, 2.5 and 3.5, so neighbouring elements differ.
                const float value = static_cast<float>(i) * 0.5f + static_cast<float>(j);
                std::memcpy(t.sample.data() + slot + 4 * static_cast<std::size_t>(j), &value, sizeof value);
            }
        } else if (type == kBitField) {
            Write(t.sample, slot, i);
        } else {
            std::memcpy(t.sample.data() + slot, "Pit\\#{x}", 8);
        }
    }
    return t;
}

void BM_RacingSampleText(benchmark::State& state) {
    const Telemetry t = MakeTelemetry(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SampleText(t.mapping, t.sample));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RacingSampleText)->Arg(100)->Arg(1000);

// The baseline: the same values formatted straight from known offsets, no checks, no escaping.
void BM_RacingPlainFormatBaseline(benchmark::State& state) {
    const int variables = static_cast<int>(state.range(0));
    const Telemetry t = MakeTelemetry(variables);
    for (auto _ : state) {
        std::string out = "{\r\n";
        char number[64];
        for (int i = 0; i < variables; ++i) {
            // 16 here and 64 below are kSlot and kTable of MakeTelemetry.
            const std::uint8_t* slot = t.sample.data() + static_cast<std::size_t>(i) * 16;
            out += '"';
            out += reinterpret_cast<const char*>(t.mapping.data() + 64 + static_cast<std::size_t>(i) * kVariableEntrySize + kVariableNameOffset);
            out += "\"=>";
            if (i % 3 == 0) {
                float v[3];
                std::memcpy(v, slot, sizeof v);
                // The longest result at 1,000 variables is "[499.50, 500.50, 501.50]", 24
                // characters, well within the buffer.
                std::snprintf(number, sizeof number, "[%0.2f, %0.2f, %0.2f]", double(v[0]), double(v[1]), double(v[2]));
                out += number;
            } else if (i % 3 == 1) {
                std::uint32_t v;
                std::memcpy(&v, slot, sizeof v);
                std::snprintf(number, sizeof number, "0x%08x", v);
                out += number;
            } else {
                // Read up to the first zero byte, which the slot's unused half supplies.
                out += reinterpret_cast<const char*>(slot);
            }
            out += ",\r\n";
        }
        out += "\r\n}\r\n";
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RacingPlainFormatBaseline)->Arg(100)->Arg(1000);

}  // namespace
