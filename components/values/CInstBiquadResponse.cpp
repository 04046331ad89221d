/*
 * Samples a biquad's response into a float array, leaving the formula for one point to the derived
 * class's ValueAt. A trigger computes the curve and then sends on, while a pull returns the stored
 * curve, computing it first where needed. Both paths share m_handledId, so that a trigger and the
 * pulls it causes do not repeat the work.
 */
#include "components/values/CInstBiquadResponse.h"

#include <cmath>

#include "components/values/ConnectorValues.h"
#include "core/ProcessGlobals.h"

CInstBiquadResponse::CInstBiquadResponse(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                         int logInput, int decibelInput, bool locksAudio)
    : CInst(typeId, synth, parent, x, y), m_logInput(logInput), m_decibelInput(decibelInput), m_locksAudio(locksAudio) {}

void CInstBiquadResponse::L2R_TriggerId(TriggerId id, WORD) {
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), m_handledId)) return;
    Compute(id);
    SendOn(OutputAt(0), id);
}

std::vector<float>* CInstBiquadResponse::R2L_GetFloatArray(TriggerId id, WORD) {
    const auto t = static_cast<std::int32_t>(id);
    // The first pull computes even when nothing fans out, as there is no curve yet to return.
    // Setting both ids makes further pulls with the same id return the stored one.
    if (m_handledId == kNeverComputed) {
        m_handledId = m_pullId = t;
        Compute(id);
    } else if (t != m_pullId) {
        m_pullId = t;
        if (UpdateIfChanged(t, m_handledId) && IsFanOutActive()) Compute(id);
    }
    return &m_response;
}

bool CInstBiquadResponse::TriggersOnLinkChange(WORD) { return false; }

void CInstBiquadResponse::Compute(TriggerId id) {
    Coefficients k{};
    k.a0 = PullFloat(InputAt(kA0), id);
    k.a1 = PullFloat(InputAt(kA1), id);
    k.a2 = PullFloat(InputAt(kA2), id);
    k.b0 = PullFloat(InputAt(kB0), id);
    k.b1 = PullFloat(InputAt(kB1), id);
    k.b2 = PullFloat(InputAt(kB2), id);
    const double f0 = PullFloat(InputAt(kStart), id);
    const double f1 = PullFloat(InputAt(kEnd), id);
    const double rate = PullFloat(InputAt(kSampleRate), id);
    const std::int32_t n = PullInt(InputAt(kPoints), id);
    const bool decibels = m_decibelInput >= 0 && PullBoolean(InputAt(m_decibelInput), id);
    const bool logarithmic = PullBoolean(InputAt(m_logInput), id);

    // A refused count returns before anything is replaced, so the previous curve stays.
    if (!m_countLimit.Allows(n, m_locksAudio ? "Biquad magnitude" : "Biquad phase", "number of points")) return;

    std::vector<float> response;
    if (n > 0) response.resize(static_cast<std::size_t>(n));
    // A start of 0 has no finite logarithm; that does not matter in linear mode, where these two
    // values go unused.
    const double log0 = std::log10(f0), logSpan = std::log10(f1) - log0;
    // Divided by n: the last point lies one step below the end.
    for (std::int32_t i = 0; i < n; ++i) {
        // Linear, 0 to 1000 in 4 points gives 0, 250, 500 and 750; logarithmic, 10 to 1000 in 2
        // points gives 10 and 100.
        const double frequency = logarithmic ? std::pow(10.0, log0 + i * logSpan / n) : f0 + i * (f1 - f0) / n;
        const double w = frequency * 6.283185307179586 / rate;
        Point p{std::cos(w), std::cos(2 * w), std::sin(w), 0};
        p.d = k.a0 * k.a0 + k.a1 * k.a1 + k.a2 * k.a2 + 2 * (k.a0 * k.a1 + k.a1 * k.a2) * p.c1 + 2 * k.a0 * k.a2 * p.c2;
        response[static_cast<std::size_t>(i)] = static_cast<float>(ValueAt(k, p, decibels));
    }
    // The curve is read while audio runs: the magnitude is put in place under the audio mutex,
    // computed outside it, so a long curve stalls no rendered block.
    CSingleLock audio(&AudioMutex, m_locksAudio && GetSynth());
    // Swapping keeps the critical section short: the lock, declared last, is released before the
    // old curve's memory is freed with the local vector.
    m_response.swap(response);
}
