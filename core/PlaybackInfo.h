#pragma once
// The host's playback information, kept once per process where compiled stream code can read it by
// address: each value as a double and as a float. After every host block the listeners of each
// kind that changed are told, all with one trigger id. The values are written and read whole
// from any thread; C++ reads them with PlaybackValue, not through their addresses.
#include <cstdint>

class IPlaybackInfoListener;

enum PlaybackInfoKind : int {
    kPlaybackTempo = 0,
    kPlaybackReserved = 1,  // has a slot and listeners, but nothing sets it
    kPlaybackPpqPosition = 2,
    kPlaybackBarStart = 3,
    kPlaybackTimeSigNumerator = 4,
    kPlaybackTimeSigDenominator = 5,
    kPlaybackOffline = 6,
    kPlaybackPlaying = 7,
};
constexpr int kPlaybackInfoKindCount = 8;

// An entry is kept once per kind.
void AddPlaybackInfoListener(int kind, IPlaybackInfoListener* listener);
void RemovePlaybackInfoListener(int kind, IPlaybackInfoListener* listener);

// Each marks its kind changed when the value differs from the stored one (a NaN always differs).
void SetPlaybackTempo(double value);
void SetPlaybackPpqPosition(double value);
void SetPlaybackBarStart(double value);
void SetPlaybackTimeSigNumerator(double value);
void SetPlaybackTimeSigDenominator(double value);
// On is stored as all bits set, in the double and in the float; off as 0.
void SetPlaybackOffline(bool offline);
void SetPlaybackPlaying(bool playing);
// Once per sample by the stand-alone audio path; any delta but 0 marks the position changed.
void AdvancePlaybackPpqPosition(double delta);

// Clears the marks and tells the listeners of each marked kind, kind 0 first, under the audio
// mutex, which it takes.
void NotifyPlaybackInfoListeners();

// The value as any thread reads it; 0 outside 0..7.
double PlaybackValue(int kind);

// Where the stream code reads the values; the float is null for kind 1, both null outside 0..7.
double* PlaybackValueAddress(int kind);
float* PlaybackFloatAddress(int kind);
bool IsPlaybackInfoChanged(int kind);
