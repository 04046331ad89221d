/*
 * Pairs each engine change made in a constructor with its reversal in the destructor, so nested
 * scopes must close in reverse order.
 */
#include "core/ScopeGuards.h"

#include <exception>

#include "core/CSynth.h"
#include "core/SynthSessionState.h"

UpdateDepthScope::UpdateDepthScope(CSynth* synth) : m_synth(synth) {
    if (m_synth) m_synth->RaiseUpdateDepth();
}

UpdateDepthScope::~UpdateDepthScope() {
    if (m_synth) m_synth->LowerUpdateDepth();
}

FanOutScope::FanOutScope(CSynth* synth) : m_synth(synth) {
    if (m_synth) ++m_synth->m_fanOutDepth;
}

FanOutScope::~FanOutScope() {
    if (m_synth) --m_synth->m_fanOutDepth;
}

UpdateBracketScope::UpdateBracketScope(CSynth* synth, const UpdateBracketOptions& options)
    : m_synth(synth), m_options(options), m_exceptionsAtStart(std::uncaught_exceptions()) {
    if (m_synth) m_synth->BeginUpdate(m_options.full, m_options.stopAudio, m_options.resetVoices);
}

// Destructors are noexcept by default; without noexcept(false) an exception from EndUpdate would
// terminate the process.
UpdateBracketScope::~UpdateBracketScope() noexcept(false) {
    if (!m_synth) return;
    // Counts are compared, not tested for zero: a bracket opened during unwinding starts at 1 and
    // still ends normally at 1, while a new exception makes it 2.
    if (std::uncaught_exceptions() <= m_exceptionsAtStart) {
        m_synth->EndUpdate(m_options.full, m_options.stopAudio, m_options.redraw, m_options.recompile);
        return;
    }
    try {
        m_synth->EndUpdate(m_options.full, m_options.stopAudio, false, false);
    } catch (...) {
    }
}

// The old flag is read before the body overwrites it, so an inner scope gives back the outer one's
// value.
LoadingFlagScope::LoadingFlagScope(CSynth* synth, bool loading) : m_synth(synth), m_saved(synth && synth->Session().IsLoading()) {
    if (m_synth) m_synth->Session().SetLoading(loading);
}

LoadingFlagScope::~LoadingFlagScope() {
    if (m_synth) m_synth->Session().SetLoading(m_saved);
}
