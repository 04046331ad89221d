// The plug-in's audio side, on the host's audio thread: the host's time info, the block cut into
// slices at the MIDI events the host sent, silence while muted, and the MIDI the schematic sends.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/PlaybackInfo.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostAudio.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthSampleClock.h"
#include "platform/MidiMessage.h"
#include "platform/win32/AudioThread.h"
#include "plugin/CVst2Synth.h"

namespace {

constexpr int kAllSoundOffController = 120;
constexpr int kControlChange = 0xB0;

// The host's sample position as the engine's 32-bit count, wrapping modulo 2^32.
std::int32_t WrapSamplePosition(double position) {
    if (!std::isfinite(position)) return 0;
    constexpr double kWrap = 4294967296.0;
    double wrapped = std::fmod(std::trunc(position), kWrap);
    if (wrapped < 0) wrapped += kWrap;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
}

}  // namespace

void CVst2Synth::ReadHostTimeInfo() {
    AssertHeld(AudioMutex);
    VstTimeInfo info{};
    bool have = false;
    if (const VstTimeInfo* record = getTimeInfo(kTimeInfoFilter)) {
        info = *record;
        have = true;
    }
    if (!have) return;
    bool playing = m_lastPlaying;
    double tempo = m_cachedTempo;
    const bool offline = getCurrentProcessLevel() == kVstProcessLevelOffline;
    if (info.flags & kVstTransportChanged) playing = (info.flags & kVstTransportPlaying) != 0;
    if (info.flags & kVstTempoValid) {
        tempo = info.tempo;
        SetPlaybackTempo(tempo);
    }
    const double sampleRate = info.sampleRate;
    if (m_synth) {
        m_synth->Clock().SetSamplePosition(WrapSamplePosition(info.samplePos));
        if (sampleRate != m_cachedSampleRate) m_synth->Clock().SetSampleRate(static_cast<float>(sampleRate), false);
        if (playing != m_lastPlaying) {
            m_synth->GetRuntime().SetPlayState(playing);
            SetPlaybackPlaying(playing);
        } else if (!playing && m_allSoundOffPending) {
            MidiMessage allSoundOff;
            allSoundOff.InitShort(kControlChange, 1, kAllSoundOffController, 0);
            m_synth->Midi().ReceiveHostMidi(allSoundOff);
        }
        m_allSoundOffPending = false;
        if ((tempo != m_cachedTempo || sampleRate != m_cachedSampleRate) && sampleRate != 0.0)
            m_synth->Clock().SetBeatsPerSample(tempo / (sampleRate * 60.0));
    }
    SetPlaybackOffline(offline);
    if (info.flags & kVstPpqPosValid) SetPlaybackPpqPosition(info.ppqPos);
    if (info.flags & kVstBarsValid) SetPlaybackBarStart(info.barStartPos);
    if (info.flags & kVstTimeSigValid) {
        SetPlaybackTimeSigNumerator(static_cast<double>(info.timeSigNumerator));
        SetPlaybackTimeSigDenominator(static_cast<double>(info.timeSigDenominator));
    }
    m_cachedSampleRate = sampleRate;
    m_cachedTempo = tempo;
    m_lastPlaying = playing;
    NotifyPlaybackInfoListeners();
}

void CVst2Synth::DeliverMidiEvent(const VstMidiEvent& event) {
    if (!m_synth) return;
    const auto status = static_cast<unsigned char>(event.midiData[0]);
    MidiMessage message;
    message.InitShort(status & 0xF0, (status & 0x0F) + 1, static_cast<unsigned char>(event.midiData[1]) & 0x7F,
                      static_cast<unsigned char>(event.midiData[2]) & 0x7F);
    m_synth->Midi().ReceiveHostMidi(message);
}

// The audio thread changes the engine only under the audio mutex, as every other thread does:
// it is held for the whole block, up to the MIDI handed to the host.
VstInt32 CVst2Synth::processEvents(VstEvents* events) {
    const AudioThreadScope audioThread;
    CSingleLock audio(&AudioMutex, true);
    ReadHostTimeInfo();
    if (!events) return 1;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->Events()[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
        if (midi.deltaFrames <= 0) DeliverMidiEvent(midi);
        else AddPendingMidi(midi);
    }
    return 1;
}

void CVst2Synth::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    ProcessBlock(inputs, outputs, frames, true);
}

void CVst2Synth::process(float** inputs, float** outputs, VstInt32 frames) {
    ProcessBlock(inputs, outputs, frames, false);
}

void CVst2Synth::ProcessBlock(float** inputs, float** outputs, VstInt32 frames, bool replace) {
    const AudioThreadScope audioThread;
    VstEvents* outgoing = nullptr;
    {
        CSingleLock audio(&AudioMutex, true);
        ReadHostTimeInfo();
        if (frames < 0) frames = 0;
        float** engineInputs = PrepareInputs(inputs, frames);
        float** engineOutputs = PrepareOutputs(outputs, frames);

        VstInt32 position = 0;
        while (position != frames) {
            if (m_pendingFirst == m_pendingMidi.size()) {
                RenderSlice(engineInputs, engineOutputs, position, frames - position, replace);
                break;
            }
            const VstMidiEvent& event = m_pendingMidi[m_pendingFirst];
            if (event.deltaFrames >= frames) {
                RenderSlice(engineInputs, engineOutputs, position, frames - position, replace);
                for (std::size_t i = m_pendingFirst; i < m_pendingMidi.size(); ++i) m_pendingMidi[i].deltaFrames -= frames;
                break;
            }
            // An event announced before one already delivered goes at the current position.
            const VstInt32 offset = std::max(event.deltaFrames, position);
            RenderSlice(engineInputs, engineOutputs, position, offset - position, replace);
            position = offset;
            const VstMidiEvent delivered = event;
            DropFirstPendingMidi();
            DeliverMidiEvent(delivered);
        }
        // Events still due in this block after the last slice (offsets below frames, list emptied
        // before them) are all delivered above; what remains waits for its block.
        outgoing = TakeOutgoingMidi();
    }
    // The host may take its own locks to receive them; ours is released by then.
    if (outgoing) sendVstEventsToHost(outgoing);
}

void CVst2Synth::AddPendingMidi(const VstMidiEvent& event) {
    // Full with delivered events at the front: they make room instead of new memory.
    if (m_pendingFirst > 0 && m_pendingMidi.size() == m_pendingMidi.capacity()) {
        m_pendingMidi.erase(m_pendingMidi.begin(), m_pendingMidi.begin() + static_cast<std::ptrdiff_t>(m_pendingFirst));
        m_pendingFirst = 0;
    }
    m_pendingMidi.push_back(event);
}

void CVst2Synth::DropFirstPendingMidi() {
    if (++m_pendingFirst < m_pendingMidi.size()) return;
    m_pendingMidi.clear();
    m_pendingFirst = 0;
}

float** CVst2Synth::PrepareInputs(float** inputs, VstInt32 frames) {
    // Generated code reads every input channel the host announced: a missing buffer reads as
    // silence instead of through a null pointer.
    const int count = getAeffect()->numInputs;
    bool complete = inputs != nullptr;
    for (int c = 0; complete && c < count; ++c) complete = inputs[c] != nullptr;
    if (complete || count <= 0) return inputs;
    if (m_silentInput.size() < static_cast<std::size_t>(frames)) m_silentInput.assign(static_cast<std::size_t>(frames), 0.0f);
    m_inputPointers.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) m_inputPointers[c] = inputs && inputs[c] ? inputs[c] : m_silentInput.data();
    return m_inputPointers.data();
}

float** CVst2Synth::PrepareOutputs(float** outputs, VstInt32 frames) {
    // The engine writes one buffer per audio output pin; channels the host did not pass (fewer
    // announced after a speaker arrangement, or a null buffer) are written into scratch buffers.
    const int channels = m_synth ? m_synth->HostAudio().GetVstOutputChannelCount() : 0;
    const int hostOutputs = outputs ? getAeffect()->numOutputs : 0;
    bool complete = channels <= hostOutputs;
    for (int c = 0; complete && c < channels; ++c) complete = outputs[c] != nullptr;
    if (complete) return outputs;
    m_outputPointers.resize(static_cast<std::size_t>(channels));
    if (m_scratchOutputs.size() < static_cast<std::size_t>(channels)) m_scratchOutputs.resize(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        if (c < hostOutputs && outputs[c]) {
            m_outputPointers[c] = outputs[c];
            continue;
        }
        std::vector<float>& scratch = m_scratchOutputs[static_cast<std::size_t>(c)];
        if (scratch.size() < static_cast<std::size_t>(frames)) scratch.resize(static_cast<std::size_t>(frames));
        m_outputPointers[c] = scratch.data();
    }
    return m_outputPointers.data();
}

void CVst2Synth::RenderSlice(float** inputs, float** outputs, VstInt32 start, VstInt32 length, bool replace) {
    if (length <= 0 || !m_synth) return;
    if (m_outputMuted) {
        if (!outputs) return;
        const int channels = std::min(m_synth->HostAudio().GetVstOutputChannelCount(), getAeffect()->numOutputs);
        for (int c = 0; c < channels; ++c)
            if (outputs[c]) std::memset(outputs[c] + start, 0, sizeof(float) * static_cast<std::size_t>(length));
        return;
    }
    m_synth->RenderBlock(inputs, outputs, start, length, replace);
}

void CVst2Synth::SendMidi(const MidiMessage& message) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent) - 2 * sizeof(VstInt32));
    const int channelBits = message.channel ? (message.channel - 1) & 0x0F : 0;
    event.midiData[0] = static_cast<char>(message.status | channelBits);
    event.midiData[1] = static_cast<char>(message.data1);
    event.midiData[2] = static_cast<char>(message.data2);
    m_outgoingMidi.push_back(event);
}

VstEvents* CVst2Synth::TakeOutgoingMidi() {
    if (m_outgoingMidi.empty()) return nullptr;
    // The two vectors trade their room back and forth, so neither grows once both are warm.
    m_sentMidi.swap(m_outgoingMidi);
    m_outgoingMidi.clear();
    const std::size_t count = m_sentMidi.size();
    m_sentBlock.assign(VstEventsBlockSize(count), 0);
    auto* block = reinterpret_cast<VstEvents*>(m_sentBlock.data());
    block->numEvents = static_cast<VstInt32>(count);
    block->reserved = 0;
    for (std::size_t i = 0; i < count; ++i) block->Events()[i] = reinterpret_cast<VstEvent*>(&m_sentMidi[i]);
    return block;
}
