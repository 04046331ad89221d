#pragma once
// The demo's phrase, played into a plug-in through the VST 2 test host at 48 kHz in 64-frame
// blocks: a C minor chord whose notes enter one after another, a melody of overlapping notes with
// one program change in its middle, then all notes off and the release. Header-only, for qm-demo
// and the demo's tests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/VstTestHost.h"

namespace qm::demo {

constexpr double kSampleRate = 48000.0;
constexpr VstInt32 kBlockFrames = 64;

constexpr VstInt32 Frames(double seconds) { return static_cast<VstInt32>(seconds * kSampleRate + 0.5); }

struct PhraseEvent {
    VstInt32 frame;
    int status, data1, data2;
};

// The program the phrase starts in, and the one it switches to at kSwitchFrame.
constexpr VstInt32 kFirstProgram = 0;
constexpr VstInt32 kSwitchProgram = 1;
constexpr VstInt32 kSwitchFrame = Frames(3.0);
// The first note sounds alone until the second enters.
constexpr int kFirstNote = 60;
constexpr VstInt32 kSecondNoteFrame = Frames(0.5);
constexpr VstInt32 kAllNotesOffFrame = Frames(4.5);
constexpr VstInt32 kPhraseFrames = Frames(5.5);

inline std::vector<PhraseEvent> PhraseEvents() {
    std::vector<PhraseEvent> events = {
        {0, 0x90, kFirstNote, 100}, {kSecondNoteFrame, 0x90, 63, 96}, {Frames(0.75), 0x90, 67, 92},
        {Frames(1.75), 0x80, 60, 0}, {Frames(1.75), 0x80, 63, 0},     {Frames(1.75), 0x80, 67, 0},
    };
    // Each melody note starts 50 ms before the one before it ends; the last is held.
    const int melody[] = {67, 68, 67, 65, 63, 62, 63, 67};
    for (int i = 0; i < 8; ++i) {
        const double start = 2.0 + 0.25 * i;
        events.push_back({Frames(start), 0x90, melody[i], 100 - 4 * i});
        if (i < 7) events.push_back({Frames(start + 0.3), 0x80, melody[i], 0});
    }
    events.push_back({kAllNotesOffFrame, 0xB0, 123, 0});
    std::stable_sort(events.begin(), events.end(), [](const PhraseEvent& a, const PhraseEvent& b) { return a.frame < b.frame; });
    return events;
}

// Both channels of a render.
struct StereoRender {
    std::vector<float> left, right;
};

// Plays the events from frame 0 to frames in host blocks, calling between(frame) before each block
// (a program change, say). The effect must be started.
template <typename Between>
StereoRender Play(qm::vsthost::VstTestHost& host, AEffect* effect, const std::vector<PhraseEvent>& events,
                  VstInt32 frames, Between&& between) {
    StereoRender render;
    render.left.reserve(static_cast<std::size_t>(frames));
    render.right.reserve(static_cast<std::size_t>(frames));
    std::size_t next = 0;
    for (VstInt32 at = 0; at < frames; at += kBlockFrames) {
        const VstInt32 block = std::min(kBlockFrames, frames - at);
        between(at);
        std::vector<VstMidiEvent> midi;
        for (; next < events.size() && events[next].frame < at + block; ++next)
            midi.push_back(qm::vsthost::VstTestHost::MidiEvent(events[next].frame - at, events[next].status,
                                                               events[next].data1, events[next].data2));
        if (!midi.empty()) qm::vsthost::VstTestHost::SendMidi(effect, midi);
        host.ProcessReplacing(effect, block);
        const std::size_t channels = host.outputs.size();
        for (VstInt32 i = 0; i < block; ++i) {
            render.left.push_back(channels > 0 ? host.outputs[0][static_cast<std::size_t>(i)] : 0.0f);
            render.right.push_back(channels > 1 ? host.outputs[1][static_cast<std::size_t>(i)] : 0.0f);
        }
    }
    return render;
}

// The whole phrase with its program change.
inline StereoRender PlayPhrase(qm::vsthost::VstTestHost& host, AEffect* effect) {
    qm::vsthost::VstTestHost::Dispatch(effect, effSetProgram, 0, kFirstProgram);
    return Play(host, effect, PhraseEvents(), kPhraseFrames, [effect](VstInt32 frame) {
        if (frame == kSwitchFrame) qm::vsthost::VstTestHost::Dispatch(effect, effSetProgram, 0, kSwitchProgram);
    });
}

inline double Peak(const StereoRender& render) {
    double peak = 0.0;
    for (const auto* channel : {&render.left, &render.right})
        for (float sample : *channel) peak = std::max(peak, static_cast<double>(std::fabs(sample)));
    return peak;
}

inline double Rms(const StereoRender& render) {
    double energy = 0.0;
    for (const auto* channel : {&render.left, &render.right})
        for (float sample : *channel) energy += static_cast<double>(sample) * sample;
    const std::size_t count = render.left.size() + render.right.size();
    return count ? std::sqrt(energy / static_cast<double>(count)) : 0.0;
}

}  // namespace qm::demo
