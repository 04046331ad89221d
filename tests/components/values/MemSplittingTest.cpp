/*
 * Tests two component types that turn one block of samples into an array of memory blocks. The
 * splitting component's parts point straight into the source buffer, so they vanish with it, while
 * the mipmap component's levels are copies that outlive a replaced source. Each test wires a
 * producer, scripted inputs and a sink around the component, fires a trigger, then pulls the array
 * from output 0 or looks at what the sink saw. A recording holder counts how often it is told that
 * a block it took is going away. The FFT levels are checked against a reference computed here with
 * FFTW.
 */
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "asm/MemData.h"
#include "catalogue/ConnectorTypes.h"
#include "support/MemProducer.h"
#include "support/MidiComponents.h"
#include "support/RecordingMemHolder.h"

namespace {

using namespace connector_types;
using qm::test::RecordingMemHolder;
using qm::test::MemProducer;
using Floats = std::vector<float>;

// Type ids that Make takes to create the components under test.
enum : int { kSplit = 362, kMipmap = 448, kGetAt = 346 };

class MemSplitting : public MidiComponentTest {
protected:
    // The root's contents own the new producer, so the returned pointer is only borrowed. The link
    // is kept in sourceLink so that a test can cut it later; a second call overwrites it.
    MemProducer* Producer(CInst& into) {
        auto* producer = static_cast<MemProducer*>(
            root()->GetContents().AddComponent(std::make_unique<MemProducer>(&synth, root(), kMem)));
        sourceLink = ConnectComponents(*root(), OutputOf(*producer, 0), InputOf(into, 0));
        return producer;
    }
    // A null array comes back as an empty one, so tests that must see null itself call
    // R2L_GetMemArray directly. The copy holds pointers, not samples, and these last only as long
    // as the component keeps its parts.
    static MemArray ArrayOf(CInst& component) {
        const MemArray* array = component.R2L_GetMemArray(1, 0);
        return array ? *array : MemArray{};
    }
    void Fire(CInst& component, WORD input) { component.L2R_TriggerId(synth.NextTriggerId(), input); }

    CLink* sourceLink = nullptr;
};

TEST_F(MemSplitting, PartsAliasTheSourceAndARestBelongsToNone) {
    CInst* split = Make(kSplit);
    MemProducer* producer = Producer(*split);
    ScriptedComponent* length = Source(*split, 1, kInt);
    ScriptedComponent* sink = Sink(*split, 0, kMemArray);
    producer->sendOnReplace = false;
    producer->Replace(MemProducer::Samples{Floats(2500, 0.5f)});  // 10,000 bytes
    length->intValue = 256;
    // The id is kept here, unlike in Fire, so that it can be compared with the one the sink
    // receives.
    const TriggerId incoming = synth.NextTriggerId();
    split->L2R_TriggerId(incoming, 1);
    const MemArray parts = ArrayOf(*split);
    // 256 samples of 4 bytes make parts of 1024 bytes; nine of them take 9216 of the 10,000 bytes,
    // which leaves 784.
    ASSERT_EQ(parts.size(), 9u) << "the last 784 bytes belong to no part";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k]->data, producer->Data() + k * 256) << "no copy, part " << k;
        EXPECT_EQ(parts[k]->byteLength, 1024);
        EXPECT_EQ(parts[k]->channels, 0);
    }
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_NE(sink->triggers[0].id, incoming) << "a refreshed id";

    RecordingMemHolder* holder = AddScripted<RecordingMemHolder>();
    holder->Hold(parts[3]);
    std::vector<std::size_t> sizesAtSend;
    std::vector<int> toldAtSend;
    // Both values are read inside the callback because the order matters: during the send the sink
    // must already pull the new array, while the holder of an old part has not yet been told. Read
    // after Fire, they could not show this.
    sink->onTrigger = [&](TriggerId id, WORD) {
        const MemArray* now = sink->In(0).R2L_GetMemArray(id);
        sizesAtSend.push_back(now ? now->size() : 0);
        toldAtSend.push_back(holder->told);
    };
    length->intValue = 1000;
    Fire(*split, 1);
    EXPECT_EQ(sizesAtSend, (std::vector<std::size_t>{2})) << "the new parts are sent";
    EXPECT_EQ(toldAtSend, (std::vector<int>{0}));
    EXPECT_EQ(holder->told, 1) << "the old parts go after the send";

    // An unusable length must also clear the two parts left from the build before, not merely skip
    // the rebuild.
    for (std::int32_t bad : {0, -5}) {
        length->intValue = bad;
        Fire(*split, 1);
        EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr) << "part length " << bad;
    }
    length->intValue = 3000;
    Fire(*split, 1);
    EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr) << "a part longer than the source";
    producer->Replace(std::nullopt);
    Fire(*split, 0);
    EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr) << "without a source";
}

TEST_F(MemSplitting, ADestroyedSourceEmptiesTheArrayAndTellsWhoTookAPart) {
    CInst* split = Make(kSplit);
    MemProducer* producer = Producer(*split);
    ScriptedComponent* length = Source(*split, 1, kInt);
    CInst* getAt = Make(kGetAt);
    ConnectComponents(*root(), OutputOf(*split, 0), InputOf(*getAt, 0));
    Source(*getAt, 1, kInt)->intValue = 1;
    ScriptedComponent* sink = Sink(*split, 0, kMemArray);
    producer->sendOnReplace = false;
    // Eight samples in parts of four give parts 0 and 1. The index input of the second component
    // is 1, so it takes the block that starts at sample 4.
    producer->Replace(MemProducer::Samples{Floats(8, 1.0f)});
    length->intValue = 4;
    Fire(*split, 1);
    ASSERT_NE(getAt->R2L_GetMem(1, 0), nullptr) << "took part 1 on the send";
    EXPECT_EQ(getAt->R2L_GetMem(1, 0)->data, producer->Data() + 4);

    std::vector<const MemArray*> seenAtSend;
    sink->onTrigger = [&](TriggerId id, WORD) { seenAtSend.push_back(sink->In(0).R2L_GetMemArray(id)); };
    // Nothing is fired here, so the single trigger recorded by the sink comes from the splitting
    // component reacting to the loss of its source.
    producer->Replace(MemProducer::Samples{Floats(4, 2.0f)});
    EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr) << "the parts went with their source";
    EXPECT_EQ(getAt->R2L_GetMem(1, 0), nullptr) << "the taker of a part forgot it";
    EXPECT_EQ(seenAtSend, (std::vector<const MemArray*>{nullptr})) << "the empty array is sent";

    // A source destroyed while the part length is pulled is never read.
    length->onGetInt = [&](TriggerId, WORD) {
        // The producer still holds four samples at this point. A length of 1 would cut them into
        // four parts, so the null array below is due to the source vanishing in the middle of the
        // pull and not to a bad length.
        producer->Replace(std::nullopt);
        return 1;
    };
    Fire(*split, 1);
    EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr);
}

TEST_F(MemSplitting, DetachingDropsThePartsAndReattachingRebuilds) {
    CInst* split = Make(kSplit);
    MemProducer* producer = Producer(*split);
    Source(*split, 1, kInt)->intValue = 2;
    producer->sendOnReplace = false;
    producer->Replace(MemProducer::Samples{Floats(6, 1.0f)});
    // No trigger is fired in this test: loading alone has to build the three parts of two samples.
    split->OnLoaded();
    ASSERT_EQ(ArrayOf(*split).size(), 3u) << "built once loaded";
    split->DetachLinks();
    EXPECT_EQ(split->R2L_GetMemArray(1, 0), nullptr);
    // The source changes while the links are detached. Its two samples give one part instead of
    // three, so the count after reattaching proves a rebuild from the new source.
    producer->Replace(MemProducer::Samples{Floats(2, 1.0f)});
    split->ReattachLinks();
    EXPECT_EQ(ArrayOf(*split).size(), 1u);
}

// Wires all six inputs of the mipmap component: the source, wave length, cutoff, levels per
// octave, filter stages and the FFT switch. Replacing the source does not build anything by itself
// here, so a test sets its inputs first and then calls Build.
class Mipmaps : public MemSplitting {
protected:
    Mipmaps() {
        mipmap = Make(kMipmap);
        producer = Producer(*mipmap);
        producer->sendOnReplace = false;
        length = Source(*mipmap, 1, kInt);
        cutoff = Source(*mipmap, 2, kFloat);
        perOctave = Source(*mipmap, 3, kFloat);
        stages = Source(*mipmap, 4, kInt);
        fftMode = Source(*mipmap, 5, kBoolean);
        sink = Sink(*mipmap, 0, kMemArray);
    }
    MemArray Build() {
        Fire(*mipmap, 1);
        return ArrayOf(*mipmap);
    }
    static Floats SamplesOf(const MemData* mem) { return Floats(mem->data, mem->data + mem->byteLength / 4); }

    CInst* mipmap = nullptr;
    MemProducer* producer = nullptr;
    ScriptedComponent *length, *cutoff, *perOctave, *stages, *fftMode, *sink;
};

TEST_F(Mipmaps, LevelCountIsTruncatedAfterSinglePrecisionLogarithms) {
    producer->Replace(MemProducer::Samples{Floats(8192, 0.0f)});
    struct Case {
        std::int32_t n;
        float perOctave;
        std::size_t levels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The counts fit (log2(n) - 1) * m cut to an integer, with single-precision logarithms leaving
    // some products just below a whole number. So 4096 with m = 1 gives 10 and not 11, and 64 with
    // m = 2 gives 9 and not 10, but 4 with m = 3 gives the full 3. Zero, negative and NaN inputs
    // must give no levels.
    const Case cases[] = {
        {4096, 1, 10}, {4, 3, 3},  {2048, 1, 9}, {64, 2, 9},  {2048, 0.5f, 4},
        {2, 4, 0},     {64, 0, 0}, {64, -1, 0},  {64, nan, 0}, {0, 1, 0}, {-64, 1, 0},
    };
    for (const Case& c : cases) {
        length->intValue = c.n;
        perOctave->floatValue = c.perOctave;
        const MemArray waves = Build();
        // Each level holds every whole wave of the source, for example 8192 / 2048 = 4. The test
        // on n avoids a division by zero and the wrap of a negative n to a huge unsigned value.
        const std::size_t perLevel = c.n > 0 ? 8192 / static_cast<std::size_t>(c.n) : 0;
        EXPECT_EQ(waves.size(), c.levels * perLevel) << "N " << c.n << ", m " << c.perOctave;
    }
    length->intValue = 4;
    perOctave->floatValue = 1;
    producer->Replace(MemProducer::Samples{Floats(2, 1.0f)});
    EXPECT_TRUE(Build().empty()) << "a source shorter than one wave";
    EXPECT_EQ(mipmap->R2L_GetString(1, 0), CString("n waves=0\r\nindex\tsize in bytes\r\n"));
    EXPECT_EQ(mipmap->R2L_GetInt(1, 1), 0);
}

TEST_F(Mipmaps, FilterLevelsRunChainsOfOnePoles) {
    // Two waves of 16 samples, the first all 1 and the second all -1, so that a mixed-up wave
    // order or a filter reset between waves would show.
    Floats source(32, 1.0f);
    for (std::size_t i = 16; i < 32; ++i) source[i] = -1.0f;
    producer->Replace(MemProducer::Samples{source});
    length->intValue = 16;
    perOctave->floatValue = 1;
    cutoff->floatValue = 1000;
    const MemArray copies = Build();
    ASSERT_EQ(copies.size(), 6u) << "3 levels of 2 waves";
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->data, copies[0]->data + 16 * i) << "wave w of level j at j * W + w";
        EXPECT_EQ(copies[i]->byteLength, 64);
        EXPECT_EQ(copies[i]->channels, 0);
        EXPECT_EQ(SamplesOf(copies[i]), Floats(source.begin() + (i % 2) * 16, source.begin() + (i % 2) * 16 + 16))
            << "0 stages: an exact copy, wave " << i;
    }
    EXPECT_EQ(mipmap->R2L_GetString(1, 0),
              CString("n waves=6\r\nindex\tsize in bytes\r\n0\t\t64\t\r\n1\t\t64\t\r\n2\t\t64\t\r\n3\t\t64\t\r\n"
                      "4\t\t64\t\r\n5\t\t64\t\r\n"));

    stages->intValue = 1;
    const MemArray filtered = Build();
    ASSERT_EQ(filtered.size(), 6u);
    for (std::size_t level = 0; level < 3; ++level) {
        // A step into two one-poles: g, then g squared at the first sample.
        const double g = 1 - std::exp(1000 / std::pow(2.0, static_cast<double>(level)) * -6.28318 / 44100);
        // At level 0 the cutoff is 1000, so g is about 0.133 and the first sample about 0.0176;
        // each further level halves the cutoff.
        EXPECT_NEAR(filtered[level * 2]->data[0], g * g, 1e-6) << "level " << level;
        // Had the filter started afresh for the second wave, its first sample would be -g * g,
        // which is negative.
        EXPECT_GT(filtered[level * 2 + 1]->data[0], 0.0f)
            << "the state runs on into the next wave, which steps down to -1; level " << level;
    }
    EXPECT_GT(filtered[0]->data[15], filtered[2]->data[15]) << "each level's cutoff an octave lower";

    stages->intValue = 9;
    // SamplesOf copies the samples out, so this result can still be compared after the next Build
    // has replaced the levels.
    const Floats five = SamplesOf(Build()[0]);
    stages->intValue = 5;
    EXPECT_EQ(SamplesOf(Build()[0]), five) << "stages clamped to 5";
    stages->intValue = -2;
    EXPECT_EQ(SamplesOf(Build()[0]), Floats(source.begin(), source.begin() + 16)) << "and to 0";
}

TEST_F(Mipmaps, FftLevelsClearABandOfBins) {
    constexpr int kN = 2048;
    Floats source(kN);
    // The tones lie in bins 3, 700 and 1000 exactly, as each completes a whole number of periods
    // in the wave. The first is outside the cleared band and the other two are inside it.
    for (int i = 0; i < kN; ++i)
        source[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 3 * i / kN) + 0.5 * std::cos(2 * std::numbers::pi * 700 * i / kN) +
                                       0.25 * std::sin(2 * std::numbers::pi * 1000 * i / kN));
    producer->Replace(MemProducer::Samples{source});
    length->intValue = kN;
    perOctave->floatValue = 1;
    fftMode->boolValue = true;
    // With these settings the one-pole chain would all but flatten the wave, since g is only about
    // 0.00014. A match with the reference therefore shows that FFT mode ignores both inputs.
    cutoff->floatValue = 1;
    stages->intValue = 5;
    const MemArray levels = Build();
    ASSERT_EQ(levels.size(), 9u);

    // FFTW's round trip with bins 513 ... 1022 cleared, the real part kept.
    std::vector<fftw_complex> x(kN), spectrum(kN);
    for (int i = 0; i < kN; ++i) {
        x[i][0] = source[i];
        x[i][1] = 0;
    }
    // Planning with FFTW_ESTIMATE leaves the arrays untouched, so x may be filled before the plan
    // is made.
    fftw_plan forward = fftw_plan_dft_1d(kN, x.data(), spectrum.data(), FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(forward);
    fftw_destroy_plan(forward);
    // The mirror bins, 2048 - 700 = 1348 and 2048 - 1000 = 1048, are not cleared. The inverse is
    // thus no longer purely real, and its real part keeps those two tones at half their height.
    for (int k = 513; k < 1023; ++k) spectrum[k][0] = spectrum[k][1] = 0;
    fftw_plan inverse = fftw_plan_dft_1d(kN, spectrum.data(), x.data(), FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(inverse);
    fftw_destroy_plan(inverse);
    // FFTW does not normalise, so a forward and an inverse transform scale the samples by kN.
    for (int i = 0; i < kN; ++i) ASSERT_NEAR(levels[0]->data[i], x[i][0] / kN, 1e-5) << "level 0, sample " << i;

    double change = 0;
    // Guards against a reference and a result that both equal the source. At sample 0 the source
    // is 0.5 and the filtered level about 0.25, well over the limit.
    for (int i = 0; i < kN; ++i) change = std::max(change, std::fabs(static_cast<double>(levels[0]->data[i]) - source[i]));
    EXPECT_GT(change, 0.1) << "bin 700 was cleared; the filter was not run";
}

TEST_F(Mipmaps, UnlinkingTheSourceEmptiesTheArray) {
    producer->Replace(MemProducer::Samples{Floats(64, 1.0f)});
    length->intValue = 16;
    perOctave->floatValue = 1;
    const std::size_t built = Build().size();
    ASSERT_GT(built, 0u);
    RecordingMemHolder* holder = AddScripted<RecordingMemHolder>();
    holder->Hold(ArrayOf(*mipmap)[0]);

    producer->Replace(MemProducer::Samples{Floats(4, 1.0f)});
    EXPECT_EQ(ArrayOf(*mipmap).size(), built) << "the levels are copies: a destroyed source takes nothing";
    EXPECT_EQ(holder->told, 0);

    const std::size_t sends = sink->triggers.size();
    // Cutting the link, unlike replacing the source, must drop the levels, send once and tell the
    // holder.
    Unlink(sourceLink);
    EXPECT_EQ(mipmap->R2L_GetMemArray(1, 0), nullptr);
    EXPECT_EQ(sink->triggers.size(), sends + 1) << "sent on output 0";
    EXPECT_EQ(holder->told, 1);
}

}  // namespace
