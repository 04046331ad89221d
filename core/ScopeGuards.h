#pragma once
// Scope guards for the counters, brackets and flags raised around work that can throw: each one
// lowers, ends or restores on every way out of its scope, exceptions included.
class CSynth;

// Raises a depth counter for one scope; a null counter is left alone.
template <typename Counter>
class DepthScope {
public:
    explicit DepthScope(Counter* depth) : m_depth(depth) {
        if (m_depth) ++*m_depth;
    }
    ~DepthScope() {
        if (m_depth) --*m_depth;
    }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    Counter* m_depth;
};

// Raises the engine's update depth for one scope (no redraws meanwhile); nothing without an engine.
class UpdateDepthScope {
public:
    explicit UpdateDepthScope(CSynth* synth);
    ~UpdateDepthScope();
    UpdateDepthScope(const UpdateDepthScope&) = delete;
    UpdateDepthScope& operator=(const UpdateDepthScope&) = delete;

private:
    CSynth* m_synth;
};

// Raises the engine's fan-out depth while an output sends to more than one link; nothing without
// an engine.
class FanOutScope {
public:
    explicit FanOutScope(CSynth* synth);
    ~FanOutScope();
    FanOutScope(const FanOutScope&) = delete;
    FanOutScope& operator=(const FanOutScope&) = delete;

private:
    CSynth* m_synth;
};

// What an update bracket does at its two ends (CSynth::BeginUpdate and EndUpdate).
struct UpdateBracketOptions {
    bool full = true;
    bool stopAudio = false;
    bool resetVoices = false;
    bool redraw = false;
    bool recompile = false;
};

// One update bracket of an engine; nothing without one. Leaving the scope normally ends it as
// asked, and an exception from that end goes on to the caller. Leaving it by an exception ends it
// without repaint or recompile, so the depths and the audio come back, and a second failure while
// ending is dropped so that the first one goes on.
class UpdateBracketScope {
public:
    UpdateBracketScope(CSynth* synth, const UpdateBracketOptions& options);
    ~UpdateBracketScope() noexcept(false);
    UpdateBracketScope(const UpdateBracketScope&) = delete;
    UpdateBracketScope& operator=(const UpdateBracketScope&) = delete;
    // For an end that is decided while the bracket is open.
    void SetRecompile(bool recompile) { m_options.recompile = recompile; }

private:
    CSynth* m_synth;
    UpdateBracketOptions m_options;
    int m_exceptionsAtStart;
};

// Sets the engine's loading flag for one scope and puts back what it was; nothing without an
// engine.
class LoadingFlagScope {
public:
    LoadingFlagScope(CSynth* synth, bool loading);
    ~LoadingFlagScope();
    LoadingFlagScope(const LoadingFlagScope&) = delete;
    LoadingFlagScope& operator=(const LoadingFlagScope&) = delete;

private:
    CSynth* m_synth;
    bool m_saved;
};

// Sets a flag for one scope and puts back what it was; a null flag is left alone.
class FlagScope {
public:
    FlagScope(bool* flag, bool value) : m_flag(flag), m_saved(flag ? *flag : false) {
        if (m_flag) *m_flag = value;
    }
    ~FlagScope() {
        if (m_flag) *m_flag = m_saved;
    }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool* m_flag;
    bool m_saved;
};
