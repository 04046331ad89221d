#pragma once
// PlaySoundA for sound files: one sound at a time for the process, as Windows plays them (a new
// sound stops the one playing), on the default output device through PortAudio in the editing
// run mode. Without a device, and in the exported run modes (which open no audio device), a null
// output takes the sound and plays nothing. Files are decoded by the decoder the layers above
// install; without one nothing plays.
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_FILENAME = 0x00020000;

using HMODULE = void*;

// A null sound stops what plays (TRUE). Otherwise the file is played, after the one playing is
// stopped: with SND_ASYNC the call returns at once (SND_LOOP repeats it until the next call),
// without it when the sound has ended. FALSE when the file gives no sound. Only SND_FILENAME
// sounds exist here; there is no default sound to fall back on.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

// Interleaved samples.
struct SoundClip {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;
};
// False, clip untouched, when the file holds no sound the decoder reads.
using SoundFileDecoder = bool (*)(const CString& path, SoundClip& clip);
void SetSoundFileDecoder(SoundFileDecoder decoder);

// What the last PlaySoundA call was asked, and whether a sound went to an output for it.
struct SoundRequest {
    CString sound;
    bool stop = false;  // the sound was null
    DWORD flags = 0;
    bool played = false;
    bool onDevice = false;  // played through PortAudio, not the null output
};
SoundRequest GetLastSoundRequest();
// Whether a sound is playing on the device now.
bool IsSoundPlaying();
