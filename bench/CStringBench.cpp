// CString copy and append against std::string doing the same work.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/mfc/CString.h"

namespace {

// At 40 characters the text is too long for the in-place storage of the common std::string
// implementations, so the baseline copy includes a heap allocation.
const char kText[] = "a typical component label of some length";

// Each pass also destroys its copy, so the time covers both.
void BM_CStringCopy(benchmark::State& state) {
    CString source(kText);
    for (auto _ : state) {
        CString copy = source;
        benchmark::DoNotOptimize(copy.GetString());
    }
}
BENCHMARK(BM_CStringCopy);

void BM_StdStringCopy(benchmark::State& state) {
    std::string source(kText);
    for (auto _ : state) {
        std::string copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopy);

void BM_CStringAppend(benchmark::State& state) {
    for (auto _ : state) {
        CString s;
        // Starts empty with nothing reserved, so growing to 3,000 characters is part of the time,
        // which is for 1,000 appends.
        for (int i = 0; i < 1000; ++i) s += "abc";
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_CStringAppend);

void BM_StdStringAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += "abc";
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppend);

}  // namespace
