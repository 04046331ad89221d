/*
 * Builds the assembler text that turns a note number into a fraction of the sample rate, and keeps
 * that text's one run-time constant, 440 / rate, in a buffer shared per precision. The constructor
 * makes the buffer, takes the code from the cache or assembles it, binds the buffer's address and
 * only then starts. A started instance listens for sample rate changes and rewrites the buffer;
 * the code sees the new value through its bound pointer, with no new assembly. An instance count
 * decides when the buffer is freed.
 */
#include "stream/CInstStreamPitchToFreq.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"

namespace {

// The text reads the buffer with movaps or movapd from [rax], which fault unless the address is a
// multiple of 16.
struct alignas(16) NoteFrequencyBuffer {
    std::array<std::uint8_t, 16> bytes{};
};

// Per class (float, double): the buffer and the number of instances.
struct SharedBuffer {
    std::unique_ptr<NoteFrequencyBuffer> buffer;
    int instances = 0;
};
SharedBuffer& Shared(bool isDouble) {
    static SharedBuffer shared[2];
    return shared[isDouble ? 1 : 0];
}

std::string Coefficient(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "float overf03=0.1666666716;" and the like: 1/k! in the type's precision, ten decimals.
std::string SeriesCoefficient(const char* type, int k, double value) {
    // Ten decimals are written whatever the size of the value: 1/12! is about 0.0000000020877 and
    // becomes 0.0000000021.
    char text[64];
    std::snprintf(text, sizeof text, "%s overf%02d=%.10f;", type, k, value);
    return text;
}

double Factorial(int k) { return k <= 1 ? 1.0 : k * Factorial(k - 1); }

// sum = 1 + x + x^2 * overf02 + ... + x^12 * overf12 with x = (in0 - 57) * ln 2 / 12, times 440 / rate.
std::string FloatText() {
    std::string text = "__const p_baseNoteFreqs;float basenote=57.0;";
    text += Coefficient("float ln2over12=%.10f;", static_cast<float>(std::log(2.0f) / 12.0f));
    text += "float one=1.0;float overf02=0.5;";
    for (int k = 3; k <= 12; ++k)
        text += SeriesCoefficient("float", k, static_cast<float>(1.0 / Factorial(k)));
    // xmm0 stays x, xmm1 gathers the sum from 1 + x, and xmm2 holds the running power, starting at
    // x. For in0 = 69, x is 12 * ln 2 / 12 = 0.6931, the sum comes to about 2 and out0 to about
    // 880 / rate.
    text += "movaps xmm0,in0;subps xmm0,basenote;mulps xmm0,ln2over12;movaps xmm1,xmm0;addps xmm1,one;movaps xmm2,xmm0;";
    for (int k = 2; k <= 12; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "overf%02d", k);
        // Pass k raises xmm2 from x^(k-1) to x^k before using it, so the passes must run in order
        // from 2.
        text += std::string("mulps xmm2,xmm0;movaps xmm3,xmm2;mulps xmm3,") + name + ";addps xmm1,xmm3;";
    }
    return text + "mov rax,p_baseNoteFreqs;movaps xmm3,[rax];mulps xmm1,xmm3;movaps out0,xmm1;";
}

// The same series on lanes 0-1 (xmm0 to xmm3) and 2-3 (xmm4 to xmm7), interleaved.
std::string DoubleText() {
    std::string text = "streamdoublein in0;streamdoubleout out0;__const p_baseNoteFreqs;double basenote=57.0;";
    text += Coefficient("double ln2over12=%.10f;", std::log(2.0) / 12.0);
    text += "double one=1.0;double overf02=0.5;";
    for (int k = 3; k <= 12; ++k)
        text += SeriesCoefficient("double", k, 1.0 / Factorial(k));
    text += "movapd xmm0,in0[0];movapd xmm4,in0[2];subpd xmm0,basenote;subpd xmm4,basenote;mulpd xmm0,ln2over12;"
            "mulpd xmm4,ln2over12;movapd xmm1,xmm0;movapd xmm5,xmm4;addpd xmm1,one;addpd xmm5,one;movapd xmm2,xmm0;"
            "movapd xmm6,xmm4;";
    for (int k = 2; k <= 12; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "overf%02d", k);
        text += std::string("mulpd xmm2,xmm0;mulpd xmm6,xmm4;movapd xmm3,xmm2;movapd xmm7,xmm6;mulpd xmm3,") + name +
                ";mulpd xmm7," + name + ";addpd xmm1,xmm3;addpd xmm5,xmm7;";
    }
    // One load serves both halves, since the buffer holds the same double twice.
    return text + "mov rax,p_baseNoteFreqs;movapd xmm3,[rax];mulpd xmm1,xmm3;mulpd xmm5,xmm3;movapd out0[0],xmm1;"
                  "movapd out0[2],xmm5;";
}

}  // namespace

CInstStreamPitchToFreq::CInstStreamPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPitchToFreq(typeId, synth, parent, x, y, false) {}

CInstStreamPitchToFreq::CInstStreamPitchToFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                               bool isDouble)
    : CInstStreamBase(typeId, synth, parent, x, y), m_isDouble(isDouble) {
    SharedBuffer& shared = Shared(m_isDouble);
    // The first instance of a precision makes the buffer; later ones bind the same address, which
    // stays fixed until the count is back at 0.
    ++shared.instances;
    if (!shared.buffer) shared.buffer = std::make_unique<NoteFrequencyBuffer>();
    const char* key = m_isDouble ? "CInstStreamPitchToFreqDouble" : "CInstStreamPitchToFreq";
    // The text is built only when the cache has nothing under the key. The precisions need
    // separate keys because their texts differ.
    if (!TakeCachedCode(key)) LoadOrAssembleCode(key, m_isDouble ? DoubleText() : FloatText());
    BindConstant("p_baseNoteFreqs", shared.buffer.get());
    CInstStreamPitchToFreq::Start();
    RegisterWithModule();
}

CInstStreamPitchToFreq::~CInstStreamPitchToFreq() {
    // Leaves the listener list first, so no rate change is reported to an object that is being
    // destroyed.
    Listen(false);
    CInstStreamBase::Stop();
    UnregisterFromModule();
    SharedBuffer& shared = Shared(m_isDouble);
    if (--shared.instances == 0) shared.buffer.reset();
}

const void* CInstStreamPitchToFreq::GetSharedBuffer(bool isDouble) { return Shared(isDouble).buffer.get(); }

void CInstStreamPitchToFreq::Start() {
    CInstStreamBase::Start();
    Listen(true);
    // Rate changes are not heard while stopped, so the value is computed afresh on each start.
    FillBuffer();
}

void CInstStreamPitchToFreq::Stop() {
    Listen(false);
    CInstStreamBase::Stop();
}

void CInstStreamPitchToFreq::DetachLinks() {
    Listen(false);
    CInstStreamBase::DetachLinks();
    UnregisterFromModule();
}

void CInstStreamPitchToFreq::ReattachLinks() {
    CInstStreamBase::ReattachLinks();
    RegisterWithModule();
    Listen(true);
    FillBuffer();
}

void CInstStreamPitchToFreq::OnSampleRateChanged() { FillBuffer(); }

void CInstStreamPitchToFreq::Listen(bool on) {
    IComponentEngine* synth = GetEngine();
    // The flag keeps a repeated Start from registering twice. Without an engine it is left as it
    // was, so a later call can still register or remove.
    if (!synth || on == m_listening) return;
    if (on) synth->Listeners().AddSampleRateListener(this);
    else synth->Listeners().RemoveSampleRateListener(this);
    m_listening = on;
}

void CInstStreamPitchToFreq::FillBuffer() {
    NoteFrequencyBuffer* buffer = Shared(m_isDouble).buffer.get();
    if (!buffer) return;
    IComponentEngine* synth = GetEngine();
    // Without an engine 44100 stands in, which gives 440 / 44100, about 0.009977.
    const float rate = synth ? synth->GetSampleRate() : 44100.0f;
    if (m_isDouble) {
        const double value = 440.0 / static_cast<double>(rate);
        for (int i = 0; i < 2; ++i) std::memcpy(buffer->bytes.data() + 8 * i, &value, 8);
    } else {
        const float value = 440.0f / rate;
        for (int i = 0; i < 4; ++i) std::memcpy(buffer->bytes.data() + 4 * i, &value, 4);
    }
}
