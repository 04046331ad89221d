// The band-limited wave builders against FFTW doing the same transforms on the same split arrays
// (plans made before the timed loop): a wave table of 16,384 points with 8,192 harmonic limits (one
// forward and 8,192 inverse transforms), and a mipmap of 10 levels of 4 waves at N 2,048, in FFT
// mode (a forward and an inverse transform per wave) and in filter mode (5 stages) against a plain
// C++ loop of the same one-pole chains over copies of the same samples.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

// The limit count is half the point count, so the largest limit used, 8,191, stays one below bin
// 8,192, where a harmonic and its mirror would be the same bin.
constexpr std::size_t kTablePoints = 16384;
constexpr std::size_t kTableLimits = 8192;
constexpr std::size_t kWavePoints = 2048;
constexpr std::size_t kWaves = 4;
constexpr std::size_t kLevels = 10;
// 1.1 levels per octave over log2(2048 / 2) = 10 octaves, truncated: 10 levels.
constexpr float kLevelsPerOctave = 1.1f;

// A fixed sum of a sine and a cosine with no random part, so the component and its baseline work
// on identical samples in every run.
std::vector<float> Wave(std::size_t n) {
    std::vector<float> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = static_cast<float>(std::sin(0.0123 * static_cast<double>(i)) + 0.3 * std::cos(0.91 * static_cast<double>(i)));
    return values;
}

// A synth whose root module holds the one component under test. The module takes ownership of what
// is added, so the raw pointers kept and returned here are valid only while the synth lives.
struct Schematic {
    CSynth synth;
    CInst* component = nullptr;

    explicit Schematic(int typeId) {
        CInstCustom& root = *synth.GetRootModule();
        component = root.GetContents().AddComponent(CreateComponent(typeId, &synth, &root, 0, 0));
    }
    // Adds a scripted source with a single output of the given type, links it to the given input
    // and returns it, so the caller sets the value after the link is made. Array and memory values
    // are set as pointers, so what they point to must outlast the timed loop.
    ScriptedComponent* Feed(int input, ConnectorTypeId type) {
        CInstCustom& root = *synth.GetRootModule();
        auto* feed = static_cast<ScriptedComponent*>(
            root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
        feed->AddOutput(type);
        ConnectComponents(root, feed->Out(0),
                          *static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(input))));
        return feed;
    }
};

// The split arrays and the two plans of one transform size.
struct FftwPair {
    // Both plans work in place on the same two arrays. Planning with FFTW_MEASURE overwrites them,
    // so input is copied in only after construction. FFTW does not normalise: a forward and then
    // an inverse transform return the input multiplied by n, and a caller that wants the original
    // scale divides by n itself.
    explicit FftwPair(std::size_t n)
        : size(static_cast<int>(n)),
          re(static_cast<double*>(fftw_malloc(sizeof(double) * n))),
          im(static_cast<double*>(fftw_malloc(sizeof(double) * n))) {
        fftw_iodim dim{size, 1, 1};
        forward = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, FFTW_MEASURE);
        // The split form's inverse: imaginary parts first.
        inverse = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, im, re, FFTW_MEASURE);
    }
    // Memory from fftw_malloc has to go back through fftw_free, not free or delete.
    ~FftwPair() {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(inverse);
        fftw_free(re);
        fftw_free(im);
    }
    int size;
    double* re;
    double* im;
    fftw_plan forward, inverse;
};

void BM_CreateWaveTable16384x8192(benchmark::State& state) {
    Schematic schematic(1178);
    std::vector<float> wave = Wave(kTablePoints);
    std::vector<std::int32_t> limits(kTableLimits);
    // Limit k equals its index, the same rule as the FFTW loop, where table k keeps harmonics 1 to
    // k.
    for (std::size_t k = 0; k < kTableLimits; ++k) limits[k] = static_cast<std::int32_t>(k);
    schematic.Feed(0, kFloatArray)->floatArray = &wave;
    schematic.Feed(2, kIntArray)->intArray = &limits;
    for (auto _ : state) {
        schematic.component->L2R_TriggerId(schematic.synth.NextTriggerId(), 3);
        benchmark::DoNotOptimize(schematic.component->R2L_GetMem(0, 0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CreateWaveTable16384x8192)->Unit(benchmark::kMillisecond);

void BM_FftwWaveTable16384x8192(benchmark::State& state) {
    const std::vector<float> wave = Wave(kTablePoints);
    FftwPair fft(kTablePoints);
    std::vector<double> spectrumRe(kTablePoints), spectrumIm(kTablePoints);
    // 16,384 points times 8,192 tables is 134,217,728 floats, or 512 MiB, allocated once outside
    // the timed loop.
    std::vector<float> tables(kTablePoints * kTableLimits);
    for (auto _ : state) {
        std::copy(wave.begin(), wave.end(), fft.re);
        std::fill(fft.im, fft.im + kTablePoints, 0.0);
        fftw_execute_split_dft(fft.forward, fft.re, fft.im, fft.re, fft.im);
        // The inverse transforms run in the same arrays and destroy the spectrum, so it is kept
        // aside and each table is rebuilt from this copy.
        std::copy(fft.re, fft.re + kTablePoints, spectrumRe.begin());
        std::copy(fft.im, fft.im + kTablePoints, spectrumIm.begin());
        for (std::size_t k = 0; k < kTableLimits; ++k) {
            std::fill(fft.re, fft.re + kTablePoints, 0.0);
            std::fill(fft.im, fft.im + kTablePoints, 0.0);
            // Copies each harmonic with its mirror at the far end, which a real result needs: bin
            // 1 goes with 16,383 and bin 8,191 with 8,193. Bin 0 is never copied, so the tables
            // carry no constant offset, and table 0 is all zeros.
            for (std::size_t bin = 1; bin <= k; ++bin) {
                fft.re[bin] = spectrumRe[bin];
                fft.im[bin] = spectrumIm[bin];
                fft.re[kTablePoints - bin] = spectrumRe[kTablePoints - bin];
                fft.im[kTablePoints - bin] = spectrumIm[kTablePoints - bin];
            }
            // The arrays are passed swapped, just as the inverse was planned; in the other order
            // the plan would run a forward transform.
            fftw_execute_split_dft(fft.inverse, fft.im, fft.re, fft.im, fft.re);
            float* table = tables.data() + k * kTablePoints;
            for (std::size_t i = 0; i < kTablePoints; ++i) table[i] = static_cast<float>(fft.re[i]);
        }
        benchmark::DoNotOptimize(tables.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwWaveTable16384x8192)->Unit(benchmark::kMillisecond);

// Member order matters: the buffer is sized from the samples, so they come first, and the MemData,
// which is given the buffer's pointer, is destroyed before the buffer. The size passed to it is in
// bytes: 4 waves of 2,048 floats make 32,768.
struct MipmapSource {
    MipmapSource() : samples(Wave(kWaves * kWavePoints)), buffer(AllocateSampleBuffer(samples.size())) {
        std::memcpy(buffer.get(), samples.data(), samples.size() * sizeof(float));
        mem = std::make_unique<MemData>(buffer.get(), static_cast<std::int32_t>(samples.size() * 4), 1);
    }
    std::vector<float> samples;
    SampleBuffer buffer;
    std::unique_ptr<MemData> mem;
};

// Range 1: FFT mode, 0: filter mode.
void BM_MemToMipmap10Levels(benchmark::State& state) {
    Schematic schematic(448);
    MipmapSource source;
    schematic.Feed(0, kMem)->memValue = source.mem.get();
    schematic.Feed(1, kInt)->intValue = static_cast<std::int32_t>(kWavePoints);
    schematic.Feed(2, kFloat)->floatValue = 15000;
    schematic.Feed(3, kFloat)->floatValue = kLevelsPerOctave;
    // Matches the five stages of the plain filter loop, as 15000 and the levels per octave match
    // its other two figures.
    schematic.Feed(4, kInt)->intValue = 5;
    schematic.Feed(5, kBoolean)->boolValue = state.range(0) == 1;
    for (auto _ : state) {
        schematic.component->L2R_TriggerId(schematic.synth.NextTriggerId(), 1);
        benchmark::DoNotOptimize(schematic.component->R2L_GetMemArray(0, 0));
        benchmark::ClobberMemory();
    }
    const std::vector<MemData*>* waves = schematic.component->R2L_GetMemArray(0, 0);
    // Checked once, after timing: 10 levels of 4 waves must give 40 entries. Any other shape would
    // not be comparable with the baselines, so the run is reported as an error.
    if (!waves || waves->size() != kLevels * kWaves) state.SkipWithError("not 10 levels of 4 waves");
}
BENCHMARK(BM_MemToMipmap10Levels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FftwMipmap10Levels(benchmark::State& state) {
    const std::vector<float> samples = Wave(kWaves * kWavePoints);
    FftwPair fft(kWavePoints);
    std::vector<float> levels(kLevels * samples.size());
    for (auto _ : state) {
        for (std::size_t j = 0; j < kLevels; ++j) {
            float* block = levels.data() + j * samples.size();
            std::copy(samples.begin(), samples.end(), block);
            // Each wave is transformed on its own and written back over its copy in the block, so
            // the source samples stay intact for the next level.
            for (std::size_t w = 0; w < kWaves; ++w) {
                float* wave = block + w * kWavePoints;
                std::copy(wave, wave + kWavePoints, fft.re);
                std::fill(fft.im, fft.im + kWavePoints, 0.0);
                fftw_execute_split_dft(fft.forward, fft.re, fft.im, fft.re, fft.im);
                std::fill(fft.re + 513, fft.re + 1023, 0.0);
                std::fill(fft.im + 513, fft.im + 1023, 0.0);
                fftw_execute_split_dft(fft.inverse, fft.im, fft.re, fft.im, fft.re);
                // Dividing by 2,048 undoes the gain of the unnormalised transform pair.
                for (std::size_t i = 0; i < kWavePoints; ++i) wave[i] = static_cast<float>(fft.re[i] / kWavePoints);
            }
        }
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwMipmap10Levels)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopMipmapFilter10Levels(benchmark::State& state) {
    const std::vector<float> samples = Wave(kWaves * kWavePoints);
    std::vector<float> levels(kLevels * samples.size());
    for (auto _ : state) {
        for (std::size_t j = 0; j < kLevels; ++j) {
            float* block = levels.data() + j * samples.size();
            std::copy(samples.begin(), samples.end(), block);
            // The coefficient shrinks with each level as 15000 is divided by 2^(j/1.1). Level 0
            // gives 1 - exp(-2.137), about 0.882; level 9 divides by about 290 and gives about
            // 0.0073, a far heavier smoothing.
            const double g = 1.0 - std::exp(15000.0 / std::pow(2.0, static_cast<double>(j) / kLevelsPerOctave) * -6.28318 / 44100);
            // The state is cleared for each level but not between waves, so the filter runs
            // through the four waves of a block as one continuous signal.
            double a[5] = {}, b[5] = {};
            for (std::size_t i = 0; i < samples.size(); ++i) {
                double x = block[i];
                // Each stage is two one-pole filters in series, ten poles in all. a[s] has to be
                // updated before b[s] reads it, and b[s] then feeds the next stage.
                for (int s = 0; s < 5; ++s) {
                    a[s] += (x - a[s]) * g;
                    b[s] += (a[s] - b[s]) * g;
                    x = b[s];
                }
                block[i] = static_cast<float>(x);
            }
        }
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoopMipmapFilter10Levels)->Unit(benchmark::kMicrosecond);

}  // namespace
