#include "core/PlaybackInfo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "core/IPlaybackInfoListener.h"
#include "core/ListenerRegistry.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "platform/win32/Sync.h"

namespace {

constexpr double kInitialValues[kPlaybackInfoKindCount] = {120.0, 0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0};

// Every instance's audio thread writes the values and any thread reads them, so they are atomics;
// the stream code reads them by address, which needs the layout of the plain types.
static_assert(std::atomic<double>::is_always_lock_free && sizeof(std::atomic<double>) == sizeof(double));
static_assert(std::atomic<float>::is_always_lock_free && sizeof(std::atomic<float>) == sizeof(float));
constexpr auto kRelaxed = std::memory_order_relaxed;

struct PlaybackState {
    std::array<std::atomic<double>, kPlaybackInfoKindCount> values;
    std::array<std::atomic<float>, kPlaybackInfoKindCount> floats;
    std::array<std::atomic<bool>, kPlaybackInfoKindCount> changed{};
    // A listener may leave a list, or make another leave, while it is told.
    std::array<ListenerList<IPlaybackInfoListener>, kPlaybackInfoKindCount> listeners;
    // The lists change on the GUI thread while an audio thread may notify.
    CMutex listenerMutex;
    // The ids of a notification, kept between blocks so that it allocates nothing once grown;
    // only the outermost call uses them (notifications take the audio mutex, so there is one at a
    // time).
    std::vector<std::pair<CSynth*, TriggerId>> ids;
    int notifying = 0;

    PlaybackState() {
        for (int kind = 0; kind < kPlaybackInfoKindCount; ++kind) {
            values[kind].store(kInitialValues[kind], kRelaxed);
            floats[kind].store(static_cast<float>(kInitialValues[kind]), kRelaxed);
        }
    }
};

PlaybackState& State() {
    static PlaybackState state;
    return state;
}

bool IsKind(int kind) { return kind >= 0 && kind < kPlaybackInfoKindCount; }

void SetValue(int kind, double value) {
    PlaybackState& state = State();
    // != is true when either side is a NaN.
    if (value != state.values[kind].load(kRelaxed)) state.changed[kind].store(true, kRelaxed);
    state.values[kind].store(value, kRelaxed);
    state.floats[kind].store(static_cast<float>(value), kRelaxed);
}

void SetMask(int kind, bool on) {
    PlaybackState& state = State();
    if (on != (state.values[kind].load(kRelaxed) != 0.0)) state.changed[kind].store(true, kRelaxed);
    state.values[kind].store(on ? std::bit_cast<double>(~std::uint64_t{0}) : 0.0, kRelaxed);
    state.floats[kind].store(on ? std::bit_cast<float>(~std::uint32_t{0}) : 0.0f, kRelaxed);
}

// One id per engine for the whole call, drawn from that engine's own counter, so the ids of one
// plug-in instance never depend on another. Listeners without an engine share the first id drawn
// and wait until there is one.
void TellListeners(PlaybackState& state, std::vector<std::pair<CSynth*, TriggerId>>& ids) {
    ids.clear();
    for (int kind = 0; kind < kPlaybackInfoKindCount; ++kind) {
        if (!state.changed[kind].exchange(false, kRelaxed)) continue;
        state.listeners[kind].ForEach([&](IPlaybackInfoListener* listener) {
            CSynth* synth = listener->m_playbackSynth;
            TriggerId id;
            if (!synth) {
                if (ids.empty()) return;
                id = ids.front().second;
            } else {
                auto drawn = std::find_if(ids.begin(), ids.end(), [synth](const auto& e) { return e.first == synth; });
                if (drawn == ids.end()) drawn = ids.insert(ids.end(), {synth, synth->NextTriggerId()});
                id = drawn->second;
            }
            listener->OnPlaybackInfoChanged(kind, id);
        });
    }
}

}  // namespace

void AddPlaybackInfoListener(int kind, IPlaybackInfoListener* listener) {
    if (!IsKind(kind)) return;
    CSingleLock lock(&State().listenerMutex, true);
    State().listeners[kind].Add(listener);
}

void RemovePlaybackInfoListener(int kind, IPlaybackInfoListener* listener) {
    if (!IsKind(kind)) return;
    CSingleLock lock(&State().listenerMutex, true);
    State().listeners[kind].Remove(listener);
}

void SetPlaybackTempo(double value) { SetValue(kPlaybackTempo, value); }
void SetPlaybackPpqPosition(double value) { SetValue(kPlaybackPpqPosition, value); }
void SetPlaybackBarStart(double value) { SetValue(kPlaybackBarStart, value); }
void SetPlaybackTimeSigNumerator(double value) { SetValue(kPlaybackTimeSigNumerator, value); }
void SetPlaybackTimeSigDenominator(double value) { SetValue(kPlaybackTimeSigDenominator, value); }
void SetPlaybackOffline(bool offline) { SetMask(kPlaybackOffline, offline); }
void SetPlaybackPlaying(bool playing) { SetMask(kPlaybackPlaying, playing); }

void AdvancePlaybackPpqPosition(double delta) {
    PlaybackState& state = State();
    const double position = state.values[kPlaybackPpqPosition].load(kRelaxed) + delta;
    state.values[kPlaybackPpqPosition].store(position, kRelaxed);
    state.floats[kPlaybackPpqPosition].store(static_cast<float>(position), kRelaxed);
    if (delta != 0.0) state.changed[kPlaybackPpqPosition].store(true, kRelaxed);
}

void NotifyPlaybackInfoListeners() {
    PlaybackState& state = State();
    // Most blocks change nothing; a change another thread makes meanwhile is told by that thread.
    if (std::none_of(state.changed.begin(), state.changed.end(), [](const auto& changed) { return changed.load(kRelaxed); }))
        return;
    // The listeners belong to the engines of every instance in the process: the audio mutex keeps
    // them from being told while their own engine renders.
    CSingleLock audio(&AudioMutex, true);
    CSingleLock lock(&state.listenerMutex, true);
    const DepthScope<int> depth(&state.notifying);
    if (state.notifying == 1) {
        TellListeners(state, state.ids);
    } else {
        std::vector<std::pair<CSynth*, TriggerId>> ids;
        TellListeners(state, ids);
    }
}

double PlaybackValue(int kind) { return IsKind(kind) ? State().values[kind].load(kRelaxed) : 0.0; }

double* PlaybackValueAddress(int kind) {
    return IsKind(kind) ? reinterpret_cast<double*>(&State().values[kind]) : nullptr;
}

float* PlaybackFloatAddress(int kind) {
    return IsKind(kind) && kind != kPlaybackReserved ? reinterpret_cast<float*>(&State().floats[kind]) : nullptr;
}

bool IsPlaybackInfoChanged(int kind) { return IsKind(kind) && State().changed[kind].load(kRelaxed); }
