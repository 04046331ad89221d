#pragma once
// A poly section to run in tests: a stream section (tests/support/StreamSection.h) in the run mode
// that has audio active, with a voices-to-poly component, end points made by type id, and poly
// primitives of any text. Voices start and end through the component's voice events.
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "stream/CInstVoicesToPoly.h"
#include "streamcode/IVoices.h"
#include "support/ScopedRunMode.h"
#include "support/StreamSection.h"

namespace qm::test {

// The end of an audio block: the engine retires the finished voices under the audio mutex.
inline void RetireAtBlockEnd(CInstVoicesToPoly& voices) {
    CSingleLock audio(&AudioMutex, true);
    voices.RetireFinishedVoices();
}

class EndedVoiceIds : public IVoices {
public:
    void OnVoiceEnded(int voiceId) override { ended.push_back(voiceId); }
    std::vector<int> ended;
};

class PolySection {
public:
    explicit PolySection(int channels = 1) : section(channels) {
        ResetGlobalVoiceNumber();
        voices = static_cast<CInstVoicesToPoly*>(AddType(610));
    }

    CInst* AddType(std::int16_t typeId) {
        CInstCustom* root = section.Root();
        return root->GetContents().AddComponent(CreateComponent(typeId, &section.synth, root, 10, 10));
    }
    // A poly primitive: its inputs and outputs are Poly.
    TextPrimitive* AddPolyText(const std::string& text, int inputs = 1) {
        TextPrimitive* primitive = section.Add<TextPrimitive>("PolySection:" + text, text);
        for (int i = 0; i < inputs; ++i) primitive->AddIn(5);
        primitive->AddOut(5);
        return primitive;
    }
    // Output 0 = the voice's note / 16, so notes 4 and 8 give 0.25 and 0.5.
    TextPrimitive* AddNoteSixteenths() {
        TextPrimitive* scale = AddPolyText("float k=0.0625;movaps xmm0,in0;mulps xmm0,k;movaps out0,xmm0;");
        Link(voices, 1, scale, 0);
        return scale;
    }

    // Output 0 = how often the voice's poly code has run (its input only joins it to the voices).
    TextPrimitive* AddRunCounter() {
        TextPrimitive* counter =
            AddPolyText("float c=0;float one=1;movaps xmm0,c;addps xmm0,one;movaps c,xmm0;movaps out0,xmm0;");
        Link(voices, 1, counter, 0);
        return counter;
    }

    void Link(CInst* source, int output, CInst* target, int input) { section.Link(source, output, target, input); }
    void Start(int id, int note, int velocity = 100) {
        voices->L2R_VoiceNew(1, id, static_cast<BYTE>(note), static_cast<BYTE>(velocity), 0, &listener, 0);
    }
    void Release(int id) { voices->L2R_VoiceRelease(1, id, 0, 0, 0, 0); }

    ScopedRunMode mode{2};
    // Outlives the engine, whose voices tell it when they go.
    EndedVoiceIds listener;
    StreamSection section;
    CInstVoicesToPoly* voices = nullptr;
};

}  // namespace qm::test
