/*
 * Plays one sound clip at a time through a PortAudio stream. PlaySoundA stops whatever is playing,
 * decodes the file with the installed decoder, and hands the clip to a new stream whose callback
 * copies samples out. It then returns at once or polls until the callback reports the end. One
 * mutex guards the shared state, which also records the last request, while the callback reports
 * back through atomics and never takes that mutex.
 */
#include "platform/win32/PlaySound.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/RunMode.h"
#include "platform/portaudio/PortAudioSession.h"

namespace {

// A clip on its way out of the device; the stream's callback reads it on PortAudio's thread.
struct Playback {
    // Keeps the samples alive for as long as the stream may read them.
    std::shared_ptr<const SoundClip> clip;
    int outputChannels = 0;
    bool loop = false;
    std::atomic<std::size_t> frame{0};
    std::atomic<bool> ended{false};
    PaStream* stream = nullptr;
};

int FillFromClip(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                 PaStreamCallbackFlags, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    auto* out = static_cast<float*>(output);
    const SoundClip& clip = *playback.clip;
    // Whole frames only: 7 samples in 2 channels make 3 frames. PlaySoundA refuses clips shorter
    // than one frame, so a loop has something to wrap to.
    const std::size_t clipFrames = clip.samples.size() / static_cast<std::size_t>(clip.channels);
    std::size_t frame = playback.frame.load(std::memory_order_relaxed);
    for (unsigned long k = 0; k < frames; ++k) {
        if (frame >= clipFrames && playback.loop) frame = 0;
        for (int c = 0; c < playback.outputChannels; ++c) {
            // A channel the clip lacks repeats one it has.
            *out++ = frame < clipFrames ? clip.samples[frame * clip.channels + c % clip.channels] : 0.0f;
        }
        if (frame < clipFrames) ++frame;
    }
    playback.frame.store(frame, std::memory_order_relaxed);
    // Reached when the clip runs out within this buffer; the rest was already filled with silence.
    if (frame >= clipFrames && !playback.loop) {
        playback.ended = true;
        return paComplete;
    }
    return paContinue;
}

struct SoundState {
    std::mutex lock;
    SoundFileDecoder decoder = nullptr;
    std::unique_ptr<Playback> playing;
    // Lets a synchronous call tell its own playback from one started by another thread.
    std::uint64_t started = 0;  // counts the playbacks started
    SoundRequest last;
};

// Lives as long as the process: a stream may still call back while static objects go.
SoundState& State() {
    static auto* state = new SoundState();
    return *state;
}

void StopPlaying(SoundState& state) {
    if (!state.playing) return;
    // The callback holds a raw pointer to the Playback, so the stream must be stopped and closed
    // before that is freed. Doing so under the lock cannot deadlock, as the callback never takes
    // it.
    Pa_AbortStream(state.playing->stream);
    Pa_CloseStream(state.playing->stream);
    state.playing.reset();
}

// False when no device takes the clip.
bool StartOnDevice(SoundState& state, std::shared_ptr<const SoundClip> clip, bool loop) {
    if (!IsEditingEnvironment() || !EnsurePortAudio()) return false;
    const int device = GetPortAudioDefaultDevice(kPortAudioHostAlsa, false);
    const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    if (!info || info->maxOutputChannels < 1) return false;
    auto playback = std::make_unique<Playback>();
    playback->clip = std::move(clip);
    playback->loop = loop;
    // A stereo clip on a mono device opens one channel and plays the clip's first; the others are
    // not mixed in.
    playback->outputChannels = std::min(playback->clip->channels, info->maxOutputChannels);
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = playback->outputChannels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info->defaultLowOutputLatency;
    if (Pa_OpenStream(&playback->stream, nullptr, &parameters, playback->clip->sampleRate,
                      paFramesPerBufferUnspecified, paNoFlag, &FillFromClip, playback.get()) != paNoError)
        return false;
    if (Pa_StartStream(playback->stream) != paNoError) {
        Pa_CloseStream(playback->stream);
        return false;
    }
    // Moving the unique_ptr leaves the Playback at the same address, so the pointer given to the
    // stream stays good.
    state.playing = std::move(playback);
    ++state.started;
    return true;
}

}  // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    SoundState& state = State();
    std::unique_lock guard(state.lock);
    StopPlaying(state);
    state.last = SoundRequest{};
    state.last.flags = flags;
    if (!sound) {
        state.last.stop = true;
        return TRUE;
    }
    state.last.sound = sound;
    auto clip = std::make_shared<SoundClip>();
    // The decoder runs with the lock held, so it must not call the functions below, which take the
    // same non-recursive mutex. On failure the earlier sound has already been stopped.
    if (!(flags & SND_FILENAME) || !state.decoder || !state.decoder(CString(sound), *clip) || clip->channels < 1 ||
        clip->sampleRate < 1 || clip->samples.size() < static_cast<std::size_t>(clip->channels))
        return FALSE;
    // Looping needs SND_ASYNC, because a synchronous loop would never reach its end.
    const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
    state.last.played = true;
    state.last.onDevice = StartOnDevice(state, std::move(clip), loop);
    // A missing device still counts as success; the record's onDevice tells the difference.
    if (!state.last.onDevice || (flags & SND_ASYNC)) return TRUE;
    // Synchronous: the call returns when the sound has ended, or another call stopped it.
    const std::uint64_t mine = state.started;
    // The lock is dropped during each sleep so other calls can stop or replace the sound, hence
    // all three conditions are checked again afterwards.
    while (state.started == mine && state.playing && !state.playing->ended) {
        guard.unlock();
        Pa_Sleep(5);
        guard.lock();
    }
    // If another thread has started a newer sound, it is left playing.
    if (state.started == mine) StopPlaying(state);
    return TRUE;
}

void SetSoundFileDecoder(SoundFileDecoder decoder) {
    SoundState& state = State();
    std::lock_guard guard(state.lock);
    state.decoder = decoder;
}

SoundRequest GetLastSoundRequest() {
    SoundState& state = State();
    std::lock_guard guard(state.lock);
    return state.last;
}

bool IsSoundPlaying() {
    SoundState& state = State();
    std::lock_guard guard(state.lock);
    // A finished asynchronous sound stays in playing until the next PlaySoundA call, so ended has
    // to be checked too.
    return state.playing && !state.playing->ended;
}
