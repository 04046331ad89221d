// Whole-file reads of the WAV reader at two sizes ten times apart, against reading the same bytes
// with pread and a plain conversion loop; and the SFZ component's load at two region counts.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "asm/MemData.h"
#include "components/midiaudio/CInstSFZ.h"
#include "components/midiaudio/CWaveFileReader.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "support/WiredComponent.h"

namespace {

std::string WriteStereo16(const qm::test::TempFolder& folder, std::size_t frames) {
    std::vector<std::int16_t> values(frames * 2);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>(i * 37);
    const std::string path = folder.Path() + "/bench.wav";
    qm::test::WriteFileBytes(path, qm::test::SimpleWave(1, 2, 44100, 16, qm::test::Pcm16(values)));
    return path;
}

void BM_WaveReadAll16BitStereo(benchmark::State& state) {
    qm::test::TempFolder folder;
    const std::size_t frames = static_cast<std::size_t>(state.range(0));
    const CString path(WriteStereo16(folder, frames).c_str());
    for (auto _ : state) {
        AudioFile::CWaveFileReader reader;
        reader.Open(path);
        float* values = nullptr;
        benchmark::DoNotOptimize(reader.ReadAll(values, 0xFFFFFFFFu));
        FreeSampleBuffer(values);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames * 2));
}
BENCHMARK(BM_WaveReadAll16BitStereo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The baseline: the same file into a vector with pread, then each 16-bit value scaled to float.
void BM_WaveReadBaseline(benchmark::State& state) {
    qm::test::TempFolder folder;
    const std::size_t frames = static_cast<std::size_t>(state.range(0));
    const std::string path = WriteStereo16(folder, frames);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::vector<std::int16_t> raw(frames * 2);
        benchmark::DoNotOptimize(::pread(fd, raw.data(), raw.size() * 2, 44));
        ::close(fd);
        std::vector<float> values(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) values[i] = static_cast<float>(raw[i]) / 32768.0f;
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames * 2));
}
BENCHMARK(BM_WaveReadBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Regions of a few opcodes each, with sample names of two tokens; the samples do not exist, so
// only the text is read.
void BM_SfzLoad(benchmark::State& state) {
    qm::test::TempFolder folder;
    std::string text = "<group> lovel=0 hivel=127\r\n";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "<region> sample=Piano " + std::to_string(i) + ".wav lokey=" + std::to_string(i % 128) +
                " hikey=c#4 volume=-3.5 pan=10\r\n";
    const std::string path = folder.Path() + "/set.sfz";
    qm::test::WriteFileBytes(path, qm::test::WaveBytes(text.begin(), text.end()));
    qm::test::WiredComponent<CInstSFZ> wired(489);
    wired.strings[0] = CString(path.c_str());
    for (auto _ : state) {
        wired.Trigger(1);
        benchmark::DoNotOptimize(wired.component->R2L_GetInt(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SfzLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
