/*
 * Rebuilds four float arrays from a Mem when an input fires or its links change, then sends on the
 * five outputs. Envelope fills the arrays, which share one size, and that size is the point count.
 * Pulls return pointers to the stored arrays, so the next rebuild changes what they show.
 */
#include "components/values/CInstMemStereoToFloatArray.h"

#include <algorithm>

#include "components/values/ConnectorValues.h"

void CInstMemStereoToFloatArray::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kMem && index != kFramesPerPoint) return;
    // Cleared first, so a missing Mem or a block size of 0 or less ends in empty arrays and 0
    // points.
    for (std::vector<float>& side : m_envelope) side.clear();
    if (const MemData* mem = PullMem(InputAt(kMem), NextTriggerId())) {
        const std::int32_t framesPerPoint = PullInt(InputAt(kFramesPerPoint), NextTriggerId());
        if (framesPerPoint > 0) Envelope(*mem, framesPerPoint);
    }
    m_points = static_cast<std::int32_t>(m_envelope[0].size());
    for (int output = kLeftMinima; output <= kPoints; ++output) SendOn(OutputAt(output), NextTriggerId());
}

void CInstMemStereoToFloatArray::OnInputLinksChanged(WORD index) { L2R_TriggerId(NextTriggerId(), index); }

void CInstMemStereoToFloatArray::Envelope(const MemData& mem, std::int32_t framesPerPoint) {
    // Any channel count but 1 is read as interleaved stereo.
    const bool mono = mem.channels == 1;
    const std::int32_t step = mono ? 1 : 2;
    // At 4 bytes a float, 80 bytes are 20 mono or 10 stereo frames.
    const std::int32_t frames = mem.byteLength / (4 * step);
    if (frames <= 0) return;
    // A block size above the frame count therefore gives a single point over the whole sound.
    const std::int32_t block = std::min(framesPerPoint, frames);
    // The point count in single precision, as stored envelopes were sized; blocks beyond it grow the
    // vectors.
    const float ratio = static_cast<float>(frames) / static_cast<float>(block);
    std::size_t points = static_cast<std::size_t>(ratio);
    // Rounds up for a shorter last block: 10 frames in blocks of 4 give 2.5, so 3 points, closed
    // below at frames 3, 7 and 9.
    if (ratio > static_cast<float>(points)) ++points;
    for (std::vector<float>& side : m_envelope) side.assign(points, 0.0f);

    float leftMin = 0, leftMax = 0, rightMin = 0, rightMax = 0;
    std::size_t point = 0;
    for (std::int32_t i = 0; i < frames; ++i) {
        const float* frame = mem.data + static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
        const float left = frame[0];
        const float right = mono ? frame[0] : frame[1];
        // The first frame of a block seeds the extremes; starting from 0 would give an
        // all-positive block a minimum of 0.
        if (i % block == 0) {
            leftMin = leftMax = left;
            rightMin = rightMax = right;
        }
        leftMin = std::min(leftMin, left);
        leftMax = std::max(leftMax, left);
        rightMin = std::min(rightMin, right);
        rightMax = std::max(rightMax, right);
        if (i % block == block - 1 || i == frames - 1) {
            if (point >= m_envelope[0].size())
                for (std::vector<float>& side : m_envelope) side.resize(point + 1, 0.0f);
            m_envelope[kLeftMinima][point] = leftMin;
            m_envelope[kLeftMaxima][point] = leftMax;
            m_envelope[kRightMinima][point] = rightMin;
            m_envelope[kRightMaxima][point] = rightMax;
            ++point;
        }
    }
}

std::vector<float>* CInstMemStereoToFloatArray::R2L_GetFloatArray(TriggerId, WORD index) {
    // Outputs 0 to 3 double as indexes into the envelope; the point count output gets null here.
    return index < m_envelope.size() ? &m_envelope[index] : nullptr;
}

std::int32_t CInstMemStereoToFloatArray::R2L_GetInt(TriggerId, WORD index) {
    return index == kPoints ? m_points : 0;
}
