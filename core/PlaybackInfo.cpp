#include "core/PlaybackInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "core/IPlaybackInfoListener.h"
#include "core/ListenerRegistry.h"
#include "platform/win32/Sync.h"

namespace {

constexpr double kInitialValues[kPlaybackInfoKindCount] = {120.0, 0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0};

struct PlaybackState {
    std::array<double, kPlaybackInfoKindCount> values;
    std::array<float, kPlaybackInfoKindCount> floats;
    std::array<bool, kPlaybackInfoKindCount> changed{};
    std::array<std::vector<IPlaybackInfoListener*>, kPlaybackInfoKindCount> listeners;
    // The lists change on the GUI thread while the audio thread may notify.
    CMutex listenerMutex;

    PlaybackState() {
        for (int kind = 0; kind < kPlaybackInfoKindCount; ++kind) {
            values[kind] = kInitialValues[kind];
            floats[kind] = static_cast<float>(kInitialValues[kind]);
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
    if (value != state.values[kind]) state.changed[kind] = true;
    state.values[kind] = value;
    state.floats[kind] = static_cast<float>(value);
}

void SetMask(int kind, bool on) {
    PlaybackState& state = State();
    if (on != (state.values[kind] != 0.0)) state.changed[kind] = true;
    state.values[kind] = on ? std::bit_cast<double>(~std::uint64_t{0}) : 0.0;
    state.floats[kind] = on ? std::bit_cast<float>(~std::uint32_t{0}) : 0.0f;
}

}  // namespace

void AddPlaybackInfoListener(int kind, IPlaybackInfoListener* listener) {
    if (!IsKind(kind)) return;
    CSingleLock lock(&State().listenerMutex, true);
    AddOnce(State().listeners[kind], listener);
}

void RemovePlaybackInfoListener(int kind, IPlaybackInfoListener* listener) {
    if (!IsKind(kind)) return;
    CSingleLock lock(&State().listenerMutex, true);
    RemoveFirst(State().listeners[kind], listener);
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
    state.values[kPlaybackPpqPosition] += delta;
    state.floats[kPlaybackPpqPosition] = static_cast<float>(state.values[kPlaybackPpqPosition]);
    if (delta != 0.0) state.changed[kPlaybackPpqPosition] = true;
}

void NotifyPlaybackInfoListeners() {
    PlaybackState& state = State();
    CSingleLock lock(&state.listenerMutex, true);
    // One id per engine for the whole call, drawn from that engine's own counter, so the ids of one
    // plug-in instance never depend on another. Listeners without an engine share the first id
    // drawn and wait until there is one.
    std::vector<std::pair<CSynth*, TriggerId>> ids;
    for (int kind = 0; kind < kPlaybackInfoKindCount; ++kind) {
        if (!state.changed[kind]) continue;
        state.changed[kind] = false;
        // A listener may leave its list while it is told.
        const std::vector<IPlaybackInfoListener*> listeners = state.listeners[kind];
        for (IPlaybackInfoListener* listener : listeners) {
            CSynth* synth = listener->m_playbackSynth;
            TriggerId id;
            if (!synth) {
                if (ids.empty()) continue;
                id = ids.front().second;
            } else {
                auto drawn = std::find_if(ids.begin(), ids.end(), [synth](const auto& e) { return e.first == synth; });
                if (drawn == ids.end()) drawn = ids.insert(ids.end(), {synth, ++synth->TriggerCounter()});
                id = drawn->second;
            }
            listener->OnPlaybackInfoChanged(kind, id);
        }
    }
}

double* PlaybackValueAddress(int kind) { return IsKind(kind) ? &State().values[kind] : nullptr; }

float* PlaybackFloatAddress(int kind) {
    return IsKind(kind) && kind != kPlaybackReserved ? &State().floats[kind] : nullptr;
}

bool IsPlaybackInfoChanged(int kind) { return IsKind(kind) && State().changed[kind]; }
