#pragma once
// The part the two voice allocators share: the MIDI handler with the sustain pedal and its held-back
// note offs, the key table, the voice records and the stack of taken-over notes, the reset before
// every recompile, and the voice ends the poly side reports. Each allocator says how a note starts,
// ends and how all notes go off. The record list and every voice message change only under the
// audio mutex, which the poly side holds when it reports an end. An allocator that is destroyed
// has every poly section drop the voices it started, so no end is reported to it afterwards.
#include <array>
#include <list>
#include <vector>

#include "components/midiaudio/MidiVoiceRecord.h"
#include "core/CInst.h"
#include "core/SynthListeners.h"
#include "platform/MidiMessage.h"
#include "streamcode/IVoices.h"

class CInstMidiVoiceAllocator : public CInst, public IPreCompileListener, public IVoices {
public:
    CInstMidiVoiceAllocator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMidiVoiceAllocator() override;

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_MidiAllNotesOff(TriggerId id, WORD index) override;
    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;

    void OnPreCompile() override;
    void OnVoiceEnded(int voice) override;

    // For tests and the benchmark; the audio mutex guards them.
    const std::list<MidiVoiceRecord>& GetVoices() const { return m_voices; }
    bool IsKeyDown(int note) const { return m_keys[static_cast<std::size_t>(note & 127)]; }
    bool IsSustained() const { return m_sustain; }
    std::size_t GetDeferredNoteOffCount() const { return m_deferredNoteOffs.size(); }
    std::size_t GetTakenOverCount() const { return m_takenOver.size(); }

protected:
    using VoiceList = std::list<MidiVoiceRecord>;
    struct TakenOver {
        std::int32_t note;
        std::int32_t velocity;
        std::int32_t layer;
    };

    virtual void NoteOn(int note, int velocity) = 0;
    virtual void NoteOff(int note, int velocity) = 0;
    virtual void AllNotesOff() = 0;
    virtual WORD RestrikeWhileSustainedInput() const = 0;

    // A record at the back of the list, from the spare records when there is one.
    MidiVoiceRecord& AppendVoice(std::int32_t voice, BYTE note, BYTE velocity, std::int32_t layer);
    bool PullBoolean(WORD index);
    // Drops every stacked entry of the note.
    void ForgetTakenOver(int note);
    // Records and stack go, keys go up; the pedal and its held-back note offs stay.
    void Reset();
    void Register();
    void Unregister();

    VoiceList m_voices;  // the front is next in line to be taken over
    VoiceList m_spare;   // ended records kept for reuse, so a played note allocates nothing
    std::array<bool, 128> m_keys{};
    std::vector<TakenOver> m_takenOver;  // the last pushed comes back first
    std::vector<VoiceList::iterator> m_walk;  // reused, so a note allocates nothing once warm

private:
    void CarryOutDeferred(int note, bool onlyThisNote);
    void DropPolyVoices();

    std::vector<MidiMessage> m_deferredNoteOffs;
    bool m_sustain = false;
};
