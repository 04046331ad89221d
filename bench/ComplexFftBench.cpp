// The engine's FFT at 1,024 and 16,384 points against FFTW's in place on the same split real and
// imaginary arrays, its plan measured before the timed loop. Both copy the same input in first, as
// a transform in place consumes it; the copy is timed alone as well.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/dsp/ComplexFft.h"

namespace {

struct Input {
    explicit Input(int n) : re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            re[static_cast<std::size_t>(i)] = std::sin(0.37 * i) + 0.25 * std::cos(1.9 * i);
            im[static_cast<std::size_t>(i)] = std::cos(0.11 * i);
        }
    }
    void CopyTo(double* x, double* y) const {
        std::memcpy(x, re.data(), re.size() * sizeof(double));
        std::memcpy(y, im.data(), im.size() * sizeof(double));
    }
    std::vector<double> re, im;
};

void Report(benchmark::State& state, int n) {
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComplexFft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Input input(n);
    std::vector<double> x(input.re.size()), y(input.im.size());
    for (auto _ : state) {
        input.CopyTo(x.data(), y.data());
        ComplexFft(1, n, x.data(), y.data());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    Report(state, n);
}

void BM_FftwSplitInPlace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Input input(n);
    auto* x = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(n)));
    auto* y = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(n)));
    fftw_iodim dim{n, 1, 1};
    // Unnormalised forward (FFTW's split form: real parts first is forward).
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, x, y, x, y, FFTW_MEASURE);
    for (auto _ : state) {
        input.CopyTo(x, y);
        fftw_execute_split_dft(plan, x, y, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::ClobberMemory();
    }
    Report(state, n);
    fftw_destroy_plan(plan);
    fftw_free(x);
    fftw_free(y);
}

void BM_CopyOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Input input(n);
    std::vector<double> x(input.re.size()), y(input.im.size());
    for (auto _ : state) {
        input.CopyTo(x.data(), y.data());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    Report(state, n);
}

}  // namespace

BENCHMARK(BM_ComplexFft)->Arg(1024)->Arg(16384);
BENCHMARK(BM_FftwSplitInPlace)->Arg(1024)->Arg(16384);
BENCHMARK(BM_CopyOnly)->Arg(1024)->Arg(16384);
