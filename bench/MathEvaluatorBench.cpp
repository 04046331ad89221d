// One run of a folded formula program of 20 items (three variables, the constant work folded on
// the first run), against the same expression compiled as C++.
#include <benchmark/benchmark.h>

#include <cmath>

#include "components/values/MathEvaluator.h"

namespace {

// In postfix order, counting operands, operators and the call, the formula takes 20 items once
// 2*pi has become one constant: x*y gives 3, adding 2*pi*x brings 7, subtracting y/3 11, adding
// z*z*0.25 17 and adding sin(z) 20.
const char kFormula[] = "x*y + 2*pi*x - y/3 + z*z*0.25 + sin(z)";

void BM_MathEvaluatorFolded20Items(benchmark::State& state) {
    MathEvaluator evaluator(true);
    if (!evaluator.Parse(kFormula)) {
        state.SkipWithError("formula does not parse");
        return;
    }
    double* x = evaluator.SetVariable("x", 0.5);
    double* y = evaluator.SetVariable("y", 1.5);
    double* z = evaluator.SetVariable("z", 2.5);
    double result = 0;
    // This untimed run does the folding, so it has to come before the size check and the loop.
    evaluator.Evaluate(result);
    if (evaluator.ProgramSize() != 20) {
        state.SkipWithError("the folded program is not 20 items");
        return;
    }
    for (auto _ : state) {
        *x += 1e-9;
        evaluator.Evaluate(result);
        benchmark::DoNotOptimize(result);
    }
    benchmark::DoNotOptimize(*y);
    benchmark::DoNotOptimize(*z);
}
BENCHMARK(BM_MathEvaluatorFolded20Items);

void BM_CompiledExpressionOfTheSameFormula(benchmark::State& state) {
    double x = 0.5, y = 1.5, z = 2.5;
    for (auto _ : state) {
        x += 1e-9;
        // Makes the compiler assume y and z may have changed, so y / 3 and sin(z) are recomputed
        // on each pass instead of being moved out of the loop.
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
        double result = x * y + 2 * 3.141592653589793 * x - y / 3 + z * z * 0.25 + std::sin(z);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CompiledExpressionOfTheSameFormula);

}  // namespace
