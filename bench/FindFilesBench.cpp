// The file finder over folders of 1,000 and 10,000 entries: every entry ("*") and the half whose
// extension matches without case ("*.WAV"). Beside it, the baseline: a plain readdir of the same
// folder keeping every name.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileFind.h"
#include "support/TempFolder.h"

namespace {

struct FilledFolder {
    // Odd numbers become .wav and even ones .txt, so 1,000 entries give 500 of each, from
    // note00000.txt to take00999.wav. The files are created empty, as only their names matter.
    explicit FilledFolder(long entries) {
        for (long i = 0; i < entries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "take%05ld.wav" : "note%05ld.txt", i);
            std::ofstream(std::filesystem::path(folder.Path()) / name);
        }
    }
    qm::test::TempFolder folder;
};

void Find(benchmark::State& state, const char* pattern) {
    FilledFolder filled(state.range(0));
    // The folder and the pattern are joined with a backslash, the Windows form of a path.
    const CString text((filled.folder.Path() + "\\" + pattern).c_str());
    std::size_t found = 0;
    for (auto _ : state) {
        CFileFind finder;
        // FindFile only tells whether there is a first match. FindNextFile steps onto it and tells
        // whether another follows, so the name is read after that call and the last match is still
        // counted.
        for (bool more = finder.FindFile(text); more;) {
            more = finder.FindNextFile();
            found += static_cast<std::size_t>(finder.GetFileName().GetLength() > 0);
        }
    }
    benchmark::DoNotOptimize(found);
    // Items are the folder's entries and not the matches, so "*.WAV" over 1,000 files is divided
    // by 1,000 though 500 match.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FindFilesAll(benchmark::State& state) { Find(state, "*"); }
void BM_FindFilesExtension(benchmark::State& state) { Find(state, "*.WAV"); }

void BM_ReaddirBaseline(benchmark::State& state) {
    FilledFolder filled(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        // Built anew in each pass, so the cost of storing the names is timed along with the
        // reading. readdir also returns "." and "..", which makes 1,002 names for 1,000 files.
        std::vector<std::string> names;
        DIR* dir = ::opendir(filled.folder.Path().c_str());
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
        found += names.size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_FindFilesAll)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindFilesExtension)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ReaddirBaseline)->Arg(1000)->Arg(10000);
