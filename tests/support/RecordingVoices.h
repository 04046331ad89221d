/*
 * The constructor adds a Voices input, and each voice call that arrives is appended to messages as
 * a Message. Tests can read messages directly or empty it with Take between steps, and compare
 * entries with operator==. VoiceKindName and operator<< turn an entry into readable text.
 */
#pragma once
// The recording voices target: on the far end of a Voices link, where a voices-to-poly component
// would stand, and records every voice message that reaches it in order.
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "support/ScriptedComponent.h"

class RecordingVoices : public ScriptedComponent {
public:
    // The order must match kNames in VoiceKindName, which is indexed by these values.
    enum Kind { New, Attack, Update, Release };
    struct Message {
        Kind kind;
        int voice;
        int note;
        int velocity;
        int layer;
        IVoices* voices = nullptr;
        TriggerId id = 0;
        // Leaves out voices and id, so an expected {New, 0, 60, 100, 0} equals a recorded message
        // whatever its voices pointer and trigger id.
        bool operator==(const Message& other) const {
            return kind == other.kind && voice == other.voice && note == other.note &&
                   velocity == other.velocity && layer == other.layer;
        }
    };

    RecordingVoices(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) {
        AddInput(connector_types::kVoices);
    }

    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices,
                      WORD) override {
        // Only New carries a voices pointer. The BYTE note and velocity widen to int, so they
        // print as numbers and not characters.
        messages.push_back({New, voice, note, velocity, layer, voices, id});
    }
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) override {
        messages.push_back({Attack, voice, note, velocity, layer, nullptr, id});
    }
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) override {
        messages.push_back({Update, voice, note, velocity, layer, nullptr, id});
    }
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) override {
        messages.push_back({Release, voice, note, velocity, layer, nullptr, id});
    }

    // Empties the record and hands it over.
    std::vector<Message> Take() {
        std::vector<Message> taken;
        // The swap leaves messages empty, ready for the next step.
        taken.swap(messages);
        return taken;
    }

    std::vector<Message> messages;
};

inline const char* VoiceKindName(RecordingVoices::Kind kind) {
    static const char* const kNames[] = {"New", "Attack", "Update", "Release"};
    return kNames[kind];
}

inline std::ostream& operator<<(std::ostream& out, const RecordingVoices::Message& m) {
    return out << VoiceKindName(m.kind) << "(voice " << m.voice << ", note " << m.note << ", velocity "
               << m.velocity << ", layer " << m.layer << ")";
}
