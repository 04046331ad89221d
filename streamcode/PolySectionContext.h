#pragma once
// What a poly section hands through R2L_InitSound: who owns it, the pass, and the value outputs
// that feed it (each appends itself once per pass; the section writes their values into every
// new voice's data area), and the private variables of the section's code units (each listed
// once), which the section initialises per voice.
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CConnectorOut;
class CVar;
class IPolySectionOwner;

// What an envelope primitive keeps per section: where its "stage" and "fastRelease" variables lie
// in the voice data (-1 when absent), and whether its lane waits for it to finish.
struct EnvelopeVoiceRecord {
    std::int32_t stageOffset = -1;
    std::int32_t fastReleaseOffset = -1;
    bool required = false;
};

struct PolySectionContext {
    IPolySectionOwner* owner = nullptr;
    // Envelopes are taken only while collect is set; components choosing among inputs read both
    // flags.
    bool collect = false;
    bool firstRound = false;
    TriggerId passId = 0xFFFFFFFF;
    std::vector<CConnectorOut*> valueOutputs;
    std::vector<CVar*> variables;
    std::vector<EnvelopeVoiceRecord*> envelopes;

    // False while collect is clear; each envelope once.
    bool AddEnvelope(EnvelopeVoiceRecord* envelope) {
        if (!collect) return false;
        for (EnvelopeVoiceRecord* known : envelopes)
            if (known == envelope) return true;
        envelopes.push_back(envelope);
        return true;
    }
};
