/*
 * Keeps one PortAudio stream for the whole process and passes its blocks to the engine that owns
 * it. Opening fills in the shared state and sets the open flag last; closing clears that flag
 * first. The callback checks the suspend count, the open flag and the owner, takes the audio
 * mutex, and hands the captured samples and then the output buffer to the owner's StandaloneAudio.
 * When one of these steps fails, the output is filled with silence.
 */
#include "stream/DirectSoundStream.h"

#include <atomic>
#include <cstring>

#include <portaudio.h>

#include "core/IComponentEngine.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"
#include "platform/portaudio/PortAudioSession.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "stream/DeviceCallbackLock.h"
#include "stream/StandaloneAudio.h"

namespace {

constexpr int kChannels = 2;

// The callback reads the atomic fields on the audio thread; stream and sampleRate are plain
// because it does not touch them.
struct DirectSoundStreamState {
    std::atomic<bool> open{false};
    PaStream* stream = nullptr;
    std::atomic<int> suspendCount{0};
    std::atomic<IComponentEngine*> owner{nullptr};
    double sampleRate = 0;
    // Set while the stream closes: its callback may wait for the audio mutex meanwhile.
    std::atomic<bool> closing{false};
};

DirectSoundStreamState& State() {
    static DirectSoundStreamState state;
    return state;
}

bool DevicesAvailable() { return !IsPluginRunMode(); }

std::atomic<const std::vector<PortAudioDevice>*> InstalledDeviceList{nullptr};

void ListDevices(std::vector<CString>& names, std::vector<std::int32_t>& ids, bool input) {
    if (!DevicesAvailable()) return;
    const std::vector<PortAudioDevice>* installed = InstalledDeviceList.load();
    for (const PortAudioDevice& device : installed ? *installed : ListPortAudioDevices(kPortAudioHostAlsa)) {
        // A device without channels in the wanted direction is dropped, so a full-duplex device
        // appears in both lists under the same index.
        if ((input ? device.maxInputChannels : device.maxOutputChannels) <= 0) continue;
        names.push_back(device.name);
        ids.push_back(device.index);
    }
}

int StreamCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void*) {
    return DirectSoundStreamCallback(static_cast<const std::int16_t*>(input), static_cast<std::int16_t*>(output),
                                     static_cast<std::int32_t>(frames));
}

void ShowError(const char* text) { AfxMessageBox(text, MB_OK | MB_ICONERROR); }

}  // namespace

void GetDirectSoundInputDevices(std::vector<CString>& names, std::vector<std::int32_t>& ids) {
    ListDevices(names, ids, true);
}

void GetDirectSoundOutputDevices(std::vector<CString>& names, std::vector<std::int32_t>& ids) {
    ListDevices(names, ids, false);
}

void SetDirectSoundDeviceList(const std::vector<PortAudioDevice>* devices) { InstalledDeviceList = devices; }

bool OpenDirectSoundStream(std::int32_t inputId, std::int32_t outputId, std::int32_t sampleRate) {
    DirectSoundStreamState& s = State();
    if (s.open) return true;
    // This value stays when the run mode or PortAudio itself rules out a stream, and leads to the
    // general message at the end.
    PaError error = paNotInitialized;
    if (DevicesAvailable() && EnsurePortAudio()) {
        // If this lookup gives a negative id too, the device info is null and the direction is
        // passed to PortAudio as null.
        if (inputId < 0) inputId = GetPortAudioDefaultDevice(kPortAudioHostAlsa, true);
        if (outputId < 0) outputId = GetPortAudioDefaultDevice(kPortAudioHostAlsa, false);
        const PaDeviceInfo* in = inputId >= 0 ? Pa_GetDeviceInfo(inputId) : nullptr;
        const PaDeviceInfo* out = outputId >= 0 ? Pa_GetDeviceInfo(outputId) : nullptr;
        const PaStreamParameters inParams{inputId, kChannels, paInt16, in ? in->defaultLowInputLatency : 0, nullptr};
        const PaStreamParameters outParams{outputId, kChannels, paInt16, out ? out->defaultLowOutputLatency : 0,
                                           nullptr};
        if (!in && !out) {
            error = paInvalidDevice;
        } else {
            PaStream* stream = nullptr;
            error = Pa_OpenStream(&stream, in ? &inParams : nullptr, out ? &outParams : nullptr, sampleRate,
                                  kDirectSoundFramesPerBuffer, paClipOff, &StreamCallback, nullptr);
            if (error == paNoError) {
                error = Pa_StartStream(stream);
                if (error == paNoError) {
                    // The stream already runs here, but its callback writes silence until open is
                    // set. That comes last so that the handle and the rate are in place for
                    // whoever sees the flag.
                    s.stream = stream;
                    s.sampleRate = sampleRate;
                    s.open = true;
                    return true;
                }
                // A stream that opened but did not start still has to be closed, or its handle
                // would be lost.
                Pa_CloseStream(stream);
            }
        }
    }
    if (error == paInvalidSampleRate) {
        ShowError("DirectSound Error: The specified sample rate is not supported");
        return false;
    }
    if (error == paInvalidDevice || error == paDeviceUnavailable)
        ShowError("DirectSound Error : Couldn't open audio device");
    ShowError("DirectSound Error: Direct Sound could not be started");
    return false;
}

void CloseDirectSoundStream() {
    DirectSoundStreamState& s = State();
    if (!s.open) return;
    // Clearing open first makes new callbacks return silence without the mutex. One already
    // waiting for it sees closing and gives up; otherwise Pa_CloseStream would wait for the
    // callback while the callback waits for the mutex its caller holds.
    s.open = false;
    s.closing = true;
    Pa_CloseStream(s.stream);
    s.closing = false;
    s.stream = nullptr;
    s.sampleRate = 0;
}

bool IsDirectSoundStreamOpen() { return State().open; }

double GetDirectSoundSampleRate() { return State().open ? State().sampleRate : 0.0; }

// Suspensions nest: after two calls, two resumes are needed before the callback renders again.
void SuspendDirectSound() { ++State().suspendCount; }
void ResumeDirectSound() { --State().suspendCount; }
int GetDirectSoundSuspendCount() { return State().suspendCount; }

void SetDirectSoundOwnerSynth(IComponentEngine* synth) {
    DirectSoundStreamState& s = State();
    IComponentEngine* owner = s.owner;
    if (synth == owner) return;
    if (owner && !synth) {
        CloseDirectSoundStream();
        s.owner = nullptr;
        return;
    }
    if (owner) {
        owner->AudioDevices().StopDirectSound(false);
        if (synth->AudioDevices().HasDirectSoundDevice()) synth->AudioDevices().StartDirectSound();
    } else {
        synth->AudioDevices().StartDirectSound();
    }
    s.owner = synth;
}

void ReleaseDirectSoundForSynth(IComponentEngine* synth) {
    DirectSoundStreamState& s = State();
    if (!synth || synth != s.owner) return;
    CloseDirectSoundStream();
    s.owner = nullptr;
    // State 1 is a running DirectSound stream; a running ASIO driver (2) keeps its state.
    if (AudioState == 1) AudioState = 0;
}

IComponentEngine* GetDirectSoundOwnerSynth() { return State().owner; }

int DirectSoundStreamCallback(const std::int16_t* input, std::int16_t* output, std::int32_t frames) {
    AudioThreadScope audioThread;
    DirectSoundStreamState& s = State();
    IComponentEngine* owner = s.owner;
    if (s.suspendCount <= 0 && s.open && owner) {
        CSingleLock audio(&AudioMutex);
        // The StandaloneAudio calls below lock the same mutex again, so it has to allow nested
        // locks on one thread.
        if (LockAudioMutexUnlessClosing(audio, s.closing)) {
            if (input) StandaloneAudioOf(*owner).ReceiveDirectSoundInput(input, frames);
            if (output) StandaloneAudioOf(*owner).ProcessDirectSoundBlock(output, frames);
            return 0;
        }
    }
    // Reached when the stream is suspended, closed, closing or without an owner; a buffer of 256
    // frames takes 256 * 2 * 2 = 1024 bytes.
    if (output && frames > 0) std::memset(output, 0, static_cast<std::size_t>(frames) * kChannels * sizeof(std::int16_t));
    return 0;
}
