// Making 10,000 relative paths absolute against a folder, with their '.' and '..' levels resolved,
// against std::filesystem's lexical normalisation of the same joined paths.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CParsePath.h"

namespace {

constexpr int kPaths = 10000;
const char kBase[] = "/home/user/Documents/sets/project";

// The dot levels repeat in a pattern of 30 paths. With '/' as separator, i = 0 gives
// ".././samples0/kit0/../take0.wav", while i = 1 gives "samples1/kit1/take1.wav", which has
// nothing to resolve.
std::vector<std::string> RelativePaths(char separator) {
    std::vector<std::string> paths;
    paths.reserve(kPaths);
    for (int i = 0; i < kPaths; ++i) {
        std::string path;
        if (i % 3 == 0) path += std::string("..") + separator;
        if (i % 5 == 0) path += std::string(".") + separator;
        path += "samples" + std::to_string(i % 17) + separator + "kit" + std::to_string(i % 7) + separator;
        if (i % 2 == 0) path += std::string("..") + separator;
        path += "take" + std::to_string(i) + ".wav";
        paths.push_back(std::move(path));
    }
    return paths;
}

void BM_ParsePathMakeAbsolute10k(benchmark::State& state) {
    std::vector<CString> paths;
    // The list is converted to CString before the timed loop, so neither building nor converting
    // the paths is measured.
    for (const std::string& path : RelativePaths('\\')) paths.emplace_back(path.c_str());
    const CString base(kBase);
    for (auto _ : state) {
        for (const CString& path : paths) {
            // The CParsePath is constructed anew for each path, so its construction counts towards
            // the measured time.
            CString absolute = CParsePath(path).MakeAbsolute(base);
            benchmark::DoNotOptimize(absolute.GetString());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_ParsePathMakeAbsolute10k);

void BM_FilesystemLexicallyNormal10k(benchmark::State& state) {
    const std::vector<std::string> paths = RelativePaths('/');
    const std::filesystem::path base(kBase);
    for (auto _ : state) {
        for (const std::string& path : paths) {
            // The join is timed together with the normalisation, which works on the text alone, so
            // the folders need not exist. For i = 0 the result is
            // "/home/user/Documents/sets/samples0/take0.wav".
            std::filesystem::path absolute = (base / path).lexically_normal();
            benchmark::DoNotOptimize(absolute.native().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_FilesystemLexicallyNormal10k);

}  // namespace
