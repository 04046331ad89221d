/*
 * Tests two kinds of numeric components against results worked out independently. The first turns
 * a source wave into a set of band-limited tables, which are compared with sums of harmonics taken
 * from an FFTW spectrum. The second gives the magnitude or phase curve of a biquad filter,
 * compared with the transfer function evaluated directly at each frequency. In both, scripted
 * sources supply the inputs, a trigger starts the computation and the result is pulled from output
 * 0. The last tests run threads against the audio mutex to show which work may happen while a
 * block is rendered.
 */
#include <fftw3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <future>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "components/values/CInstBiquadFreq.h"
#include "core/ProcessGlobals.h"
#include "support/MidiComponents.h"
#include "support/RecordingMemHolder.h"
#include "support/ThreadBlocked.h"

namespace {

using namespace connector_types;
using qm::test::RecordingMemHolder;
using Floats = std::vector<float>;
using Ints = std::vector<std::int32_t>;

enum : int { kWaveTable = 1178, kMagnitude = 356, kPhase = 357 };

// The spectrum of the source as FFTW gives it, scaled by 1/N as the engine's forward transform is.
std::vector<std::complex<double>> OracleSpectrum(const Floats& source, std::size_t n) {
    // The source must have at least n values, and later ones are ignored. Callers pass the table
    // length as n.
    std::vector<fftw_complex> in(n), out(n);
    for (std::size_t i = 0; i < n; ++i) {
        in[i][0] = source[i];
        in[i][1] = 0;
    }
    // FFTW_ESTIMATE plans without touching the arrays, so the input may be filled first. A
    // measuring plan would overwrite it.
    fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(n), in.data(), out.data(), FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<std::complex<double>> bins(n);
    for (std::size_t k = 0; k < n; ++k) bins[k] = {out[k][0] / static_cast<double>(n), out[k][1] / static_cast<double>(n)};
    return bins;
}

// The fixed seed gives the same wave on every run. The offset moves the mean away from 0, so that
// keeping or dropping DC makes a visible difference.
Floats RandomWave(std::size_t n, float offset) {
    std::mt19937 random(114);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Floats wave(n);
    for (float& v : wave) v = value(random) + offset;
    return wave;
}

class WaveTables : public MidiComponentTest {
protected:
    WaveTables() {
        table = Make(kWaveTable);
        source = Source(*table, 0, kFloatArray);
        keepDc = Source(*table, 1, kBoolean);
        limits = Source(*table, 2, kIntArray);
        sinks = Sinks(*table, 2, kMem);
        // The source points at the fixture's vector, so a test only has to assign wave before the
        // next build. The limit list is not connected here, which leaves the component on its
        // default set of tables until a test sets it.
        source->floatArray = &wave;
    }
    // Input 3 is the one that builds. The result may be null, when the source is missing or
    // shorter than 2 samples.
    const MemData* Build() {
        table->L2R_TriggerId(synth.NextTriggerId(), 3);
        return table->R2L_GetMem(1, 0);
    }
    // Table k of the current record, P floats.
    Floats TableAt(std::size_t k, std::size_t points) const {
        // Needs a record that is not null and holds more than k tables, as nothing is checked
        // here. The floats are copied, so the result outlives a later build that rewrites the
        // record.
        const MemData* mem = table->R2L_GetMem(1, 0);
        return Floats(mem->data + k * points, mem->data + (k + 1) * points);
    }

    CInst* table = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* keepDc = nullptr;
    ScriptedComponent* limits = nullptr;
    std::vector<ScriptedComponent*> sinks;
    Floats wave;
    Ints limitList;
};

TEST_F(WaveTables, TableLengthIsTheLargestPowerOfTwoThatFits) {
    // One limit means one table, so the byte length below shows the table length alone: for 3000
    // samples, 2048 * 4 = 8192 bytes.
    limitList = {1};
    limits->intArray = &limitList;
    struct Case {
        std::size_t sourceLength;
        std::int32_t wantPoints;  // 0: null output
    };
    for (const Case& c : {Case{3000, 2048}, Case{20000, 16384}, Case{2048, 2048}, Case{3, 2}, Case{1, 0}, Case{0, 0}}) {
        wave = Floats(c.sourceLength, 0.25f);
        const MemData* mem = Build();
        if (c.wantPoints == 0) {
            EXPECT_EQ(mem, nullptr) << c.sourceLength;
            continue;
        }
        ASSERT_NE(mem, nullptr) << c.sourceLength;
        EXPECT_EQ(mem->byteLength, c.wantPoints * 4) << c.sourceLength << ": one table of P floats";
        EXPECT_EQ(mem->channels, 1);
    }
    source->floatArray = nullptr;
    EXPECT_EQ(Build(), nullptr) << "without a source";
    // Six cases and the build without a source make 7, so a null result is sent as well.
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{7, 7})) << "sent on both outputs every time";
}

TEST_F(WaveTables, EachTableHoldsTheHarmonicsUpToItsLimit) {
    constexpr std::size_t kPoints = 2048;
    wave = RandomWave(kPoints, 0.3f);
    const auto spectrum = OracleSpectrum(wave, kPoints);
    double mean = 0;
    for (float v : wave) mean += v;
    mean /= kPoints;

    const MemData* mem = Build();
    ASSERT_NE(mem, nullptr);
    // 1024 tables of 2048 floats, 8388608 bytes. Without a list, table k has k as its highest
    // harmonic.
    EXPECT_EQ(mem->byteLength, static_cast<std::int32_t>(1024 * kPoints * 4)) << "P/2 tables without a list";
    for (float v : TableAt(0, kPoints)) ASSERT_EQ(v, 0.0f) << "table 0 without keep DC is silent";
    const Floats first = TableAt(1, kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / kPoints;
        // The source is real, so bins 1 and N - 1 are conjugates. Together they give twice the
        // real part of the bin times e^(j * phase), which is this expression.
        const double want = 2 * (spectrum[1].real() * std::cos(phase) - spectrum[1].imag() * std::sin(phase));
        ASSERT_NEAR(first[i], want, 1e-6) << "table 1 is the pure first harmonic, sample " << i;
    }

    keepDc->boolValue = true;
    Build();
    for (float v : TableAt(0, kPoints)) ASSERT_NEAR(v, mean, 1e-6) << "with keep DC, table 0 is the mean";
    EXPECT_NEAR(TableAt(1, kPoints)[5], mean + first[5], 1e-6);

    // Harmonics 0 to h of the source, at one sample, from FFTW's spectrum.
    const auto upTo = [&](std::size_t h, std::size_t i) {
        double sum = mean;
        for (std::size_t k = 1; k <= h; ++k) {
            // The product is reduced modulo the table length before it becomes an angle, which
            // keeps the phase within one turn. For k = 1000 and i = 101, 101000 % 2048 = 648.
            const double phase = 2 * std::numbers::pi * static_cast<double>(k * i % kPoints) / kPoints;
            sum += 2 * (spectrum[k].real() * std::cos(phase) - spectrum[k].imag() * std::sin(phase));
        }
        return sum;
    };
    // With a list, a table's number is its position there and not its harmonic: table 1 goes up to
    // harmonic 3 and table 2 up to 1000.
    limitList = {1, 3, 1000};
    limits->intArray = &limitList;
    mem = Build();
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(mem->byteLength, static_cast<std::int32_t>(3 * kPoints * 4)) << "one table per listed limit";
    // The step of 101 checks 21 samples spread over the table, since the reference sums up to 1000
    // harmonics for each.
    for (std::size_t i = 0; i < kPoints; i += 101) {
        EXPECT_NEAR(TableAt(1, kPoints)[i], upTo(3, i), 1e-6) << "harmonics 0 to 3, sample " << i;
        EXPECT_NEAR(TableAt(2, kPoints)[i], upTo(1000, i), 1e-5) << "harmonics 0 to 1000, sample " << i;
    }
    limitList = {5000};
    Build();
    // Compared with the wave itself and not with upTo, which would count bin 1024 twice although
    // it has no conjugate partner. The match also needs keep DC, still set from above.
    const Floats full = TableAt(0, kPoints);
    for (std::size_t i = 0; i < kPoints; ++i)
        ASSERT_NEAR(full[i], wave[i], 1e-5) << "5000 is cut to 1024: every harmonic, the source itself; sample " << i;
    limitList = {-4};
    Build();
    for (float v : TableAt(0, kPoints)) ASSERT_NEAR(v, mean, 1e-6) << "a negative limit counts as 0";
}

TEST_F(WaveTables, ABuildOfTheSameGeometryRewritesTheRecordInPlace) {
    limitList = {0, 1};
    limits->intArray = &limitList;
    wave = Floats(64, 1.0f);
    keepDc->boolValue = true;
    // Pulling before the first build gives null: a pull does not build.
    MemData* first = table->R2L_GetMem(1, 0);
    EXPECT_EQ(first, nullptr);
    Build();
    first = table->R2L_GetMem(1, 0);
    ASSERT_NE(first, nullptr);
    RecordingMemHolder* holder = AddScripted<RecordingMemHolder>();
    holder->Hold(first);

    // The largest power of two within 100 is 64, so the geometry stays at 64 points and two tables
    // although the source length changed.
    wave = Floats(100, 0.5f);
    const TriggerId id = synth.NextTriggerId();
    table->L2R_TriggerId(id, 3);
    EXPECT_EQ(table->R2L_GetMem(1, 0), first) << "64 samples again, two tables: the same record";
    EXPECT_EQ(holder->told, 0);
    EXPECT_FLOAT_EQ(first->data[0], 0.5f) << "rewritten";
    ASSERT_EQ(sinks[1]->triggers.size(), 2u);
    EXPECT_EQ(sinks[0]->triggers.back().id, id);
    EXPECT_EQ(sinks[1]->triggers.back().id, id) << "the incoming id on both outputs";

    int toldDuringSend = -1;
    // Notes the holder's count in the middle of the send, which shows that receivers are triggered
    // before the replaced record is destroyed.
    sinks[1]->onTrigger = [&](TriggerId, WORD) { toldDuringSend = holder->told; };
    limitList = {0, 1, 2};
    Build();
    EXPECT_NE(table->R2L_GetMem(1, 0), first) << "three tables: a new record";
    EXPECT_EQ(toldDuringSend, 0);
    EXPECT_EQ(holder->told, 1) << "the old record goes after the send";

    const std::size_t sends = sinks[0]->triggers.size();
    table->L2R_TriggerId(synth.NextTriggerId(), 0);
    table->L2R_TriggerId(synth.NextTriggerId(), 2);
    EXPECT_EQ(sinks[0]->triggers.size(), sends) << "only the build input builds";
}

// A biquad's response evaluated directly: H(e^jw) with z^-1 = e^-jw.
struct Biquad {
    // a0 is kept as its own coefficient and divided out in At, so the filters need not be
    // normalized.
    double b0, b1, b2, a0, a1, a2;
    std::complex<double> At(double frequency, double rate) const {
        const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / rate);
        return (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
    }
};

// A low-pass and a peaking filter at 44.1 kHz, designed the usual way.
Biquad LowPass() {
    // Cutoff 1000 Hz and Q 0.707. The coefficients are not divided by a0 = 1 + alpha, so a
    // component that took a0 as 1 would miss the reference.
    const double w = 2 * std::numbers::pi * 1000 / 44100, alpha = std::sin(w) / (2 * 0.707), c = std::cos(w);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
}
Biquad Peaking() {
    // Centre 3000 Hz, Q 1, gain 6 dB. Here a is about 1.413, and at the centre the response is
    // (alpha * a) / (alpha / a) = a * a, about 2, which is 6 dB.
    const double w = 2 * std::numbers::pi * 3000 / 44100, a = std::pow(10.0, 6.0 / 40), alpha = std::sin(w) / 2;
    const double c = std::cos(w);
    return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
}

class BiquadResponse : public MidiComponentTest {
protected:
    // Inputs 0 to 5 take the coefficients, 6 and 7 the frequency range, 8 the point count, 9 the
    // sample rate, and the flags start at 10. Each call points the member points at the newest
    // component and appends to the member flags, so a test that wires two components must empty or
    // move flags in between. The parameter hides that member, hence this->flags.
    void Wire(CInst& component, const Biquad& k, double f0, double f1, std::int32_t n, int flags) {
        const double coefficients[] = {k.b0, k.b1, k.b2, k.a0, k.a1, k.a2, f0, f1};
        for (int i = 0; i < 8; ++i) Source(component, i, kFloat)->floatValue = static_cast<float>(coefficients[i]);
        points = Source(component, 8, kInt);
        points->intValue = n;
        Source(component, 9, kFloat)->floatValue = 44100;
        for (int i = 0; i < flags; ++i) this->flags.push_back(Source(component, 10 + i, kBoolean));
    }
    // Triggers first and pulls afterwards, because a pull alone keeps a curve that was already
    // computed. The curve is returned as a copy.
    static Floats Response(CInst& component) {
        component.L2R_TriggerId(component.NextTriggerId(), 0);
        return *component.R2L_GetFloatArray(component.NextTriggerId(), 0);
    }
    // The inputs as the component sees them: single-precision floats.
    static Biquad AsFloats(const Biquad& k) {
        // The reference must start from the same rounded coefficients as the component, or the
        // difference in rounding would be counted as an error of the curve.
        auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
        return {f(k.b0), f(k.b1), f(k.b2), f(k.a0), f(k.a1), f(k.a2)};
    }

    ScriptedComponent* points = nullptr;
    std::vector<ScriptedComponent*> flags;
};

TEST_F(BiquadResponse, PassThroughIsOneAndAQuarterTurn) {
    CInst* magnitude = Make(kMagnitude);
    CInst* phase = Make(kPhase);
    Wire(*magnitude, {1, 0, 0, 1, 0, 0}, 20, 20000, 5, 2);
    // Moves the magnitude's two flags out, so that the next Wire call starts a list of the phase's
    // own.
    std::vector<ScriptedComponent*> magnitudeFlags = std::move(flags);
    Wire(*phase, {1, 0, 0, 1, 0, 0}, 20, 20000, 5, 1);
    EXPECT_EQ(Response(*magnitude), Floats(5, 1.0f));
    magnitudeFlags[0]->boolValue = true;
    EXPECT_EQ(Response(*magnitude), Floats(5, 0.0f)) << "decibels";
    EXPECT_EQ(Response(*phase), Floats(5, static_cast<float>(std::numbers::pi / 2))) << "atan2(1, 0)";
    // points belongs to the phase by now, as the component wired last.
    for (std::int32_t n : {0, -3}) {
        points->intValue = n;
        EXPECT_TRUE(Response(*phase).empty()) << n;
    }
}

TEST_F(BiquadResponse, MatchesTheTransferFunctionAtEveryPoint) {
    struct Case {
        const char* what;
        Biquad filter;
        double f0, f1;
        bool logarithmic;
        std::vector<double> frequencies;
    };
    // Linear steps are (20000 - 20) / 3 = 6660, giving 20, 6680 and 13340, so the upper end is not
    // reached. Logarithmic steps multiply by (10000 / 10)^(1/3) = 10, giving 10, 100 and 1000.
    const Case cases[] = {
        {"low-pass, linear: divided by n", LowPass(), 20, 20000, false, {20, 6680, 13340}},
        {"peaking, logarithmic", Peaking(), 10, 10000, true, {10, 100, 1000}},
        {"low-pass, logarithmic", LowPass(), 10, 10000, true, {10, 100, 1000}},
    };
    for (const Case& c : cases) {
        CInst* magnitude = Make(kMagnitude);
        Wire(*magnitude, c.filter, c.f0, c.f1, static_cast<std::int32_t>(c.frequencies.size()), 2);
        ScriptedComponent* decibels = flags[0];
        // For the magnitude, flag 0 selects decibels and flag 1 the logarithmic axis. The phase
        // has the axis flag alone, at position 0.
        flags[1]->boolValue = c.logarithmic;
        flags.clear();
        CInst* phase = Make(kPhase);
        Wire(*phase, c.filter, c.f0, c.f1, static_cast<std::int32_t>(c.frequencies.size()), 1);
        flags[0]->boolValue = c.logarithmic;
        flags.clear();

        const Floats squared = Response(*magnitude);
        decibels->boolValue = true;
        const Floats inDecibels = Response(*magnitude);
        const Floats angles = Response(*phase);
        ASSERT_EQ(squared.size(), c.frequencies.size()) << c.what;
        ASSERT_EQ(angles.size(), c.frequencies.size()) << c.what;
        for (std::size_t i = 0; i < c.frequencies.size(); ++i) {
            const std::complex<double> h = AsFloats(c.filter).At(c.frequencies[i], 44100);
            EXPECT_NEAR(squared[i], std::norm(h), 1e-5) << c.what << ", point " << i;
            // The plain output is the squared magnitude, which std::norm also gives, so the
            // decibels take a factor of 10 and not 20.
            EXPECT_NEAR(inDecibels[i], 10 * std::log10(std::norm(h)), 1e-4) << c.what << ", point " << i;
            // atan2(Re, -Im) is the usual angle of H turned by a quarter, since j * H = -Im + j *
            // Re. A response of 1 therefore shows as pi / 2 and not 0.
            EXPECT_NEAR(angles[i], std::atan2(h.real(), -h.imag()), 1e-5) << c.what << ", point " << i;
        }
    }
}

TEST_F(BiquadResponse, EachTriggerIdComputesOnceAndLinkingTriggersNothing) {
    CInst* magnitude = Make(kMagnitude);
    ScriptedComponent* sink = Sink(*magnitude, 0, kFloatArray);
    Wire(*magnitude, LowPass(), 20, 20000, 4, 2);
    EXPECT_TRUE(sink->triggers.empty()) << "linking the inputs sent nothing";
    // No trigger has arrived yet, so this pull has to compute the curve by itself.
    const Floats* first = magnitude->R2L_GetFloatArray(7, 0);
    ASSERT_EQ(first->size(), 4u) << "the first pull computes";
    const TriggerId id = synth.NextTriggerId();
    magnitude->L2R_TriggerId(id, 8);
    // Changed between two triggers with the same id. If the second were not dropped, the sink
    // would count two sends and the curve would shrink to 2 points.
    points->intValue = 2;
    magnitude->L2R_TriggerId(id, 3);
    ASSERT_EQ(sink->triggers.size(), 1u) << "a repeated id passes once";
    EXPECT_EQ(sink->triggers[0].id, id);
    EXPECT_EQ(magnitude->R2L_GetFloatArray(synth.NextTriggerId(), 0)->size(), 4u)
        << "no fan-out: a new pull id keeps the curve";
    magnitude->L2R_TriggerId(synth.NextTriggerId(), 8);
    EXPECT_EQ(magnitude->R2L_GetFloatArray(1, 0)->size(), 2u);
}

// The magnitude puts its curve in place between rendered blocks; the phase takes no lock.
TEST_F(BiquadResponse, TheMagnitudeWaitsForARenderedBlockAndThePhaseTakesNoLock) {
    CInst* magnitude = Make(kMagnitude);
    Wire(*magnitude, LowPass(), 20, 20000, 4, 2);
    flags.clear();
    CInst* phase = Make(kPhase);
    Wire(*phase, LowPass(), 20, 20000, 4, 1);

    // held reports that the block thread owns the mutex, and release lets it go. Without the
    // first, a computation could slip in before the lock was taken.
    std::promise<void> held, release;
    std::thread block([&] {
        CSingleLock audio(&AudioMutex, true);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // Runs on another thread so that the wait can have a limit. The 60 seconds are the point at
    // which the test gives up, not an expected duration.
    auto phaseDone = std::async(std::launch::async, [&] { return Response(*phase).size(); });
    ASSERT_EQ(phaseDone.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the phase took a lock";
    EXPECT_EQ(phaseDone.get(), 4u);

    std::atomic<pid_t> magnitudeThread{0};
    std::atomic<bool> magnitudeDone{false};
    std::size_t points = 0;
    std::thread computing([&] {
        // Stored before the computation starts, because the main thread spins until the id is
        // non-zero and then watches that thread for sleep.
        magnitudeThread = gettid();
        points = Response(*magnitude).size();
        magnitudeDone = true;
    });
    while (magnitudeThread == 0) std::this_thread::yield();
    // While the block holds the mutex the magnitude can only end by not waiting for it.
    EXPECT_TRUE(qm::test::WaitUntilThreadSleeps(magnitudeThread, [&] { return magnitudeDone.load(); }))
        << "the magnitude put its curve in place while a block was rendered";
    // Must come before both joins: the block thread waits for this promise, and the magnitude
    // waits for the mutex that thread holds.
    release.set_value();
    block.join();
    computing.join();
    EXPECT_EQ(points, 4u);
}

// The magnitude, counting the points it has computed.
class CountingMagnitude : public CInstBiquadFreq {
public:
    CountingMagnitude(CSynth* synth, CInstCustom* parent) : CInstBiquadFreq(kMagnitude, synth, parent, 5, 5) {}
    // Mutable because ValueAt is const, and atomic because the test thread reads it while the
    // computing thread counts.
    mutable std::atomic<int> computed{0};

protected:
    // Counts before computing, so a count below the total means that the last point has not been
    // started.
    double ValueAt(const Coefficients& k, const Point& p, bool decibels) const override {
        ++computed;
        return CInstBiquadFreq::ValueAt(k, p, decibels);
    }
};

// A long curve is computed outside the audio mutex: blocks go on being rendered meanwhile.
TEST_F(BiquadResponse, BlocksAreRenderedWhileALongMagnitudeIsComputed) {
    constexpr int kPoints = 1000000;
    // The contents take ownership of the component, and the raw pointer is kept to read its
    // counter.
    auto* magnitude = static_cast<CountingMagnitude*>(
        root()->GetContents().AddComponent(std::make_unique<CountingMagnitude>(&synth, root())));
    Wire(*magnitude, LowPass(), 20, 20000, kPoints, 2);
    std::thread computing([&] { Response(*magnitude); });
    float left[64] = {}, right[64] = {};
    float* outputs[] = {left, right};
    // Blocks begun after the loop's first point and ended before its last: none while the loop
    // holds the mutex, however the threads are scheduled.
    int blocksInFlight = 0;
    while (magnitude->computed < kPoints) {
        // Read before the block and checked again after it: a block counts when at least one point
        // had been started before it and points were still left when it returned.
        const int before = magnitude->computed;
        synth.RenderBlock(nullptr, outputs, 0, 64, true);
        if (before > 0 && magnitude->computed < kPoints) ++blocksInFlight;
    }
    computing.join();
    // Pulled after the join, so the finished curve is in place and nothing writes to it any more.
    EXPECT_EQ(magnitude->R2L_GetFloatArray(1, 0)->size(), static_cast<std::size_t>(kPoints));
    EXPECT_GT(blocksInFlight, 0);
}

}  // namespace
