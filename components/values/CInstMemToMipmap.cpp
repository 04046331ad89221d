/*
 * Makes low-passed copies of a source Mem, one per level, in a single buffer, and hands out
 * records into it, ordered by level and then by wave. Publish runs the cycle on a trigger, a load
 * or a relink: Rebuild sets the old waves aside and builds new ones, the output sends, and
 * FreePrevious releases the old. A level is filtered in time by FilterLevel or, in FFT mode, by
 * zeroing bins wave by wave. The source's samples are read only while building.
 */
#include "components/values/CInstMemToMipmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "components/values/ConnectorValues.h"
#include "core/CConnectorIn.h"
#include "core/dsp/ComplexFft.h"

namespace {

// Also the size of the state arrays in FilterLevel, so Rebuild must clamp the stage count to it.
constexpr std::int32_t kMostStages = 5;

// Empties the list before the first delete, so a pull made during the deletions does not find
// dying waves.
void DestroyWaves(MemArray& waves) {
    MemArray gone;
    gone.swap(waves);
    for (MemData* wave : gone) delete wave;
}

// trunc(log2(N/2) * m) as the single-precision logarithms give it; 0 for NaN and what cannot be a
// count.
std::int64_t LevelCount(std::int32_t n, float perOctave) {
    // For n = 3000, log2(1500) is about 10.55, which gives 10 levels at 1 per octave and 21 at 2.
    const float levels =
        std::log10(22050.0f / (44100.0f / static_cast<float>(n))) / std::log10(2.0f) * perOctave;
    // The negated comparison is what catches NaN; levels < 1.0f would let it through to the cast.
    if (!(levels >= 1.0f) || levels >= 2147483648.0f) return 0;
    return static_cast<std::int64_t>(levels);
}

// Chains of two one-pole low-passes per stage over the whole block, the state carried from wave to
// wave.
void FilterLevel(float* block, std::size_t count, double g, std::int32_t stages) {
    double a[kMostStages] = {}, b[kMostStages] = {};
    for (std::size_t i = 0; i < count; ++i) {
        double x = block[i];
        for (std::int32_t s = 0; s < stages; ++s) {
            // Each state moves towards its input by the fraction g: with g 0.25, zero states and
            // an input of 1, a becomes 0.25 and b 0.0625.
            a[s] = (x - a[s]) * g + a[s];
            x = a[s];
            b[s] = (x - b[s]) * g + b[s];
            x = b[s];
        }
        block[i] = static_cast<float>(x);
    }
}

}  // namespace

CInstMemToMipmap::CInstMemToMipmap(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstMemToMipmap::~CInstMemToMipmap() {
    DestroyWaves(m_waves);
    DestroyWaves(m_previousWaves);
    if (m_source) m_source->RemoveHolder(this);
}

void CInstMemToMipmap::L2R_TriggerId(TriggerId id, WORD) { Publish(id); }

void CInstMemToMipmap::OnLoaded() {
    CInst::OnLoaded();
    Publish(NextTriggerId());
}

void CInstMemToMipmap::OnInputLinksChanged(WORD index) {
    const CConnectorIn* input = InputAt(index);
    // Only a source input that has lost its last link rebuilds from here; other link changes are
    // ignored.
    if (index == kSource && input && input->GetLinks().empty()) OnLoaded();
}

void CInstMemToMipmap::Publish(TriggerId id) {
    Rebuild(id);
    SendOn(OutputAt(0), id);
    FreePrevious();
}

void CInstMemToMipmap::FreePrevious() {
    // The records go before the buffer they point into.
    DestroyWaves(m_previousWaves);
    m_previousLevelBuffer.reset();
}

void CInstMemToMipmap::Rebuild(TriggerId id) {
    // The old waves and their buffer are set aside together and live until Publish has sent, so a
    // receiver can still let go of an old wave during the send.
    for (MemData* wave : m_waves) m_previousWaves.push_back(wave);
    m_waves.clear();
    m_previousLevelBuffer = std::move(m_levelBuffer);
    if (m_source) m_source->RemoveHolder(this);
    m_source = PullMem(InputAt(kSource), id);
    if (!m_source) return;
    // Held at once: a source destroyed while the other inputs are pulled is forgotten, never read.
    m_source->AddHolder(this);
    const std::int32_t n = PullInt(InputAt(kWaveLength), id);
    const double cutoff = PullFloat(InputAt(kCutoff), id);
    const std::int32_t stages = std::clamp(PullInt(InputAt(kStages), id), 0, kMostStages);
    const bool fftMode = PullBoolean(InputAt(kFftMode), id);
    const float perOctave = PullFloat(InputAt(kLevelsPerOctave), id);
    if (!m_source) return;
    // The upper bound keeps 4 * n, the byte length of a wave, within 32 bits.
    if (n <= 0 || n > INT32_MAX / 4) {
        m_source->RemoveHolder(this);
        m_source = nullptr;
        return;
    }
    const auto length = static_cast<std::size_t>(n);
    // Counts whole waves; a shorter rest is not copied. A source of 20000 bytes at length 1024, or
    // 4096 bytes a wave, gives 4.
    const auto waveCount = static_cast<std::size_t>(m_source->byteLength) / (4 * length);
    const auto levels = static_cast<std::size_t>(LevelCount(n, perOctave));
    const std::size_t perLevel = waveCount * length;
    // Dividing instead of multiplying keeps levels * perLevel * 4 from overflowing before the
    // limit below sees it. From here on an early return leaves the array empty but the source
    // still held.
    if (perLevel == 0 || levels == 0 || levels > SIZE_MAX / 4 / perLevel) return;
    // The levels per octave set how many copies of the source are made.
    if (!m_countLimit.Allows(static_cast<std::int64_t>(levels * perLevel * 4), "Mem to mipmap", "size in bytes",
                             kMaxInputBytes))
        return;
    m_levelBuffer.reset(AllocateSampleBuffer(levels * perLevel));
    if (!m_levelBuffer) return;
    // The transform works on the next power of two: waves of 600 samples use 1024, with zeros
    // behind them.
    const std::size_t fftSize = std::bit_ceil(length);
    std::vector<double> re, im;
    if (fftMode) {
        re.resize(fftSize);
        im.resize(fftSize);
    }
    const float inverse = 1.0f / perOctave;
    for (std::size_t j = 0; j < levels; ++j) {
        float* block = m_levelBuffer.get() + j * perLevel;
        // Every level starts from the unfiltered source, not from the level before it.
        std::memcpy(block, m_source->data, perLevel * sizeof(float));
        const float octaves = static_cast<float>(j) * inverse;
        if (!fftMode) {
            // The cutoff halves with each octave: at 2 levels per octave, level 4 is 2 octaves
            // down, so 8000 becomes 2000.
            const double g = 1.0 - std::exp((cutoff / std::pow(2.0f, octaves)) * -6.28318 / 44100);
            FilterLevel(block, perLevel, g, stages);
        }
        // Bins from lo up to but not including hi are zeroed. For n = 1024, octave 0 gives hi 511
        // and lo 257; one octave further gives hi 767 and lo 129, a wider gap.
        const auto hi = static_cast<std::int32_t>((1.0f - 1.0f / std::pow(2.0f, octaves + 1.0f)) * static_cast<float>(n)) - 1;
        const std::int32_t lo = (n - hi + 1) / 2;
        for (std::size_t w = 0; w < waveCount; ++w) {
            float* wave = block + w * length;
            // The record only points at the wave, so the FFT result written back below shows
            // through it.
            m_waves.push_back(new MemData(wave, 4 * n, 0));
            if (!fftMode) continue;
            std::copy(wave, wave + length, re.begin());
            std::fill(re.begin() + static_cast<std::ptrdiff_t>(length), re.end(), 0.0);
            std::fill(im.begin(), im.end(), 0.0);
            ComplexFft(1, static_cast<std::int32_t>(fftSize), re.data(), im.data());
            for (std::int32_t k = std::max(lo, 0); k < hi && k < static_cast<std::int32_t>(fftSize); ++k) re[k] = im[k] = 0.0;
            ComplexFft(-1, static_cast<std::int32_t>(fftSize), re.data(), im.data());
            // Keeps the real part of the first length values and drops the padding.
            for (std::size_t i = 0; i < length; ++i) wave[i] = static_cast<float>(re[i]);
        }
    }
    // m_source stays registered (AddHolder above).
}

std::vector<MemData*>* CInstMemToMipmap::R2L_GetMemArray(TriggerId, WORD) {
    // Receivers get null, not an empty vector, when there are no waves.
    return m_waves.empty() ? nullptr : &m_waves;
}

std::int32_t CInstMemToMipmap::R2L_GetInt(TriggerId, WORD) { return 0; }

CString CInstMemToMipmap::R2L_GetString(TriggerId, WORD) {
    CString text;
    text.Format("n waves=%d\r\n", static_cast<int>(m_waves.size()));
    text += "index\tsize in bytes\r\n";
    for (std::size_t i = 0; i < m_waves.size(); ++i) {
        CString line;
        line.Format("%d\t\t%d\t\r\n", static_cast<int>(i), m_waves[i]->byteLength);
        text += line;
    }
    return text;
}

void CInstMemToMipmap::OnMemDataDeleted(MemData* record) {
    // The levels are copies: only the source is forgotten.
    if (record == m_source) m_source = nullptr;
}

void CInstMemToMipmap::DetachLinks() {
    CInst::DetachLinks();
    if (!m_source) return;
    m_source->RemoveHolder(this);
    // The waves go although they are copies; their buffer stays until the next Rebuild moves it
    // aside.
    DestroyWaves(m_waves);
    m_source = nullptr;
}

void CInstMemToMipmap::ReattachLinks() {
    CInst::ReattachLinks();
    OnLoaded();
}
