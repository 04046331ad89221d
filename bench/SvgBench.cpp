// Reading an SVG document into the SVG component's shapes: a path of n relative line and cubic
// segments, at two sizes ten times apart, against pugixml's parse of the same text alone.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "components/frontpanel/SvgImage.h"

namespace {

std::string PathDocument(int segments) {
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path fill="#123" stroke="red" d="M0 0)";
    for (int i = 0; i < segments; ++i) text += i % 2 ? " l1.5 -0.25" : " c1 2 3 -4 5.5 0.125";
    text += R"("/></svg>)";
    return text;
}

void BM_SvgParsePath(benchmark::State& state) {
    const std::string text = PathDocument(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<SvgImage> image = ParseSvg(text.data(), text.size());
        benchmark::DoNotOptimize(image.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SvgParsePath)->Arg(10000)->Arg(100000);

void BM_PugixmlLoadOnly(benchmark::State& state) {
    const std::string text = PathDocument(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PugixmlLoadOnly)->Arg(10000)->Arg(100000);

}  // namespace
