/*
 * Builds wave tables by transforming the source once, then for each table copying only the
 * permitted bins and transforming back. Build runs on the build input's trigger and once after
 * loading; triggers on the other inputs do nothing by themselves. Both outputs are notified
 * whether a table resulted or not, and a source too short, a size too large or a failed allocation
 * leaves no value.
 */
#include "components/values/CInstCreateWaveTable.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "components/values/ConnectorValues.h"
#include "core/dsp/ComplexFft.h"

namespace {

constexpr std::size_t kLongestTable = 16384;

}  // namespace

CInstCreateWaveTable::CInstCreateWaveTable(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstCreateWaveTable::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kBuild) Build(id);
}

MemData* CInstCreateWaveTable::R2L_GetMem(TriggerId, WORD) { return m_table.Get(); }

void CInstCreateWaveTable::OnLoaded() {
    CInst::OnLoaded();
    Build(NextTriggerId());
}

void CInstCreateWaveTable::Build(TriggerId id) {
    const auto send = [&] {
        SendOn(OutputAt(0), id);
        SendOn(OutputAt(1), id);
    };
    const std::vector<float>* source = InputAt(kSource) ? InputAt(kSource)->R2L_GetFloatArray(id) : nullptr;
    const std::vector<std::int32_t>* limits = InputAt(kLimits) ? InputAt(kLimits)->R2L_GetIntArray(id) : nullptr;
    const bool listed = limits && !limits->empty();
    const std::size_t n = source ? source->size() : 0;
    if (n < 2) {
        m_table.Replace(nullptr, nullptr, send);
        return;
    }
    // A source of 3000 samples uses its first 2048. Without a limit list that makes 1024 tables,
    // or 8388608 bytes.
    const std::size_t points = FloorPowerOfTwo(static_cast<std::uint32_t>(std::min(n, kLongestTable)));
    const std::size_t tables = listed ? limits->size() : points / 2;
    const std::size_t bytes = tables * points * 4;
    // Only a long limit list can get here: without one the largest build is 8192 tables of 16384
    // points, 536870912 bytes.
    if (bytes > static_cast<std::size_t>(INT32_MAX)) {
        m_table.Replace(nullptr, nullptr, send);
        return;
    }

    std::vector<double> spectrumRe(source->begin(), source->begin() + static_cast<std::ptrdiff_t>(points));
    std::vector<double> spectrumIm(points, 0.0);
    ComplexFft(1, static_cast<std::int32_t>(points), spectrumRe.data(), spectrumIm.data());

    // The same geometry (the same byte length, not only the same quotient) is rewritten in place.
    MemData* current = m_table.Get();
    const bool reuse = current && current->byteLength == static_cast<std::int32_t>(bytes);
    SampleBuffer buffer;
    std::unique_ptr<MemData> mem;
    float* out = nullptr;
    if (reuse) {
        out = current->data;
    } else {
        buffer = AllocateMemBytes(static_cast<std::int32_t>(bytes));
        if (!buffer) {
            m_table.Replace(nullptr, nullptr, send);
            return;
        }
        mem = std::make_unique<MemData>(buffer.get(), static_cast<std::int32_t>(bytes), 1);
        out = buffer.get();
    }

    // Bin 0 is the wave's constant offset. When it is left out, a table with limit 0 is all zeros.
    const std::size_t first = PullBoolean(InputAt(kKeepDc), id) ? 0 : 1;
    const auto half = static_cast<std::int32_t>(points / 2);
    std::vector<double> re(points), im(points);
    for (std::size_t k = 0; k < tables; ++k) {
        // Listed limits are clamped to half the table length, which keeps the bin indexes below
        // within the spectrum.
        const auto h = static_cast<std::size_t>(listed ? std::clamp((*limits)[k], 0, half) : static_cast<std::int32_t>(k));
        std::fill(re.begin(), re.end(), 0.0);
        std::fill(im.begin(), im.end(), 0.0);
        // With 8 points and a limit of 3, this copies bins up to 3 and the next loop copies 5 to
        // 7. At a limit of 4 both loops write bin 4, with the same value.
        for (std::size_t bin = first; bin <= h; ++bin) {
            re[bin] = spectrumRe[bin];
            im[bin] = spectrumIm[bin];
        }
        // The negative frequencies of the same harmonics.
        for (std::size_t bin = points - h; h >= 1 && bin < points; ++bin) {
            re[bin] = spectrumRe[bin];
            im[bin] = spectrumIm[bin];
        }
        ComplexFft(-1, static_cast<std::int32_t>(points), re.data(), im.data());
        float* table = out + k * points;
        // The source is real and bins are kept in mirrored pairs, so the imaginary part holds
        // nothing but rounding error and is dropped.
        for (std::size_t i = 0; i < points; ++i) table[i] = static_cast<float>(re[i]);
    }

    // The record already points at the rewritten memory, so there is nothing to replace and only
    // the sends remain.
    if (reuse) {
        send();
        return;
    }
    m_table.Replace(std::move(buffer), std::move(mem), send);
}
