// Parses arbitrary text as a formula with variables created on demand and runs it three times:
// folded on the first run, again folded, and a second evaluator on the same text without
// folding. All three results agree to the bit (NaN with NaN), since folding only runs the same
// operations earlier, and a folded program is never longer than the parsed one.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "components/values/MathEvaluator.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using qm::fuzz::Require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MathEvaluator folding(true), plain(true);
    const bool parsed = folding.Parse(text.c_str());
    Require(plain.Parse(text.c_str()) == parsed);
    const std::size_t items = folding.ProgramSize();
    for (const auto& [name, value] : folding.Variables()) {
        folding.SetVariable(name, 1.5);
        plain.SetVariable(name, 1.5);
    }
    double first = 0, second = 0, unfolded = 0;
    const bool ran = folding.Evaluate(first);
    Require(ran == (items != 0));
    Require(plain.Evaluate(unfolded, true) == ran);
    if (!ran) return 0;
    Require(folding.Evaluate(second));
    Require(folding.ProgramSize() <= items);
    Require(Same(first, unfolded));
    Require(Same(second, unfolded));
    return 0;
}
