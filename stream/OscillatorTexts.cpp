/*
 * Assembles the source text of four oscillators: float and double versions of the band-limited
 * table and of the sine. Each text declares its constants and state, finds the sync edge, stores
 * the advanced phase in ramp, then turns the old phase plus in1 into table indexes and loads four
 * lanes one by one. The double versions compute lanes 0-1 and 2-3 separately and pack the indexes
 * together for the loads. The C++ constants are printed into the text.
 */
#include "stream/OscillatorTexts.h"

#include <cstdio>

namespace {

// Serves as clamp and as AND mask, so it has to be a power of two minus one.
constexpr int kLastWave = 1023;
constexpr int kWaveSamples = 2048;
// Must be the base-2 logarithm of kWaveSamples: 1 << 11 = 2048.
constexpr int kWaveShift = 11;
constexpr int kSineEntries = 65536;

// One "%d" piece of a text.
std::string Formatted(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Four table loads through the x87 unit, one lane at a time: eax = index lane k, then the entry
// goes to lane k of the destination.
std::string GatherLanes(const char* destination, int elementSize) {
    std::string text;
    const std::string scale = elementSize == 8 ? "8" : "4";
    const std::string load = elementSize == 8 ? "dfld" : "fld";
    const std::string store = elementSize == 8 ? "dfstp " : "fstp ";
    for (int lane = 0; lane < 4; ++lane) {
        const std::string k = std::to_string(lane);
        // The caller has put the table's address in rcx. Writing eax clears the upper half of rax,
        // so the masked index works as a 64-bit one; the old rax is lost.
        text += "mov eax,tmp[" + k + "];" + load + " [rcx+rax*" + scale + "];" + store + destination + "[" + k + "];";
    }
    return text;
}

std::string FloatBandLimited(const char* table) {
    std::string text = Formatted("float fLASTWAVE=%d;", kLastWave) + Formatted("int iWAVEMASK=%d;", kLastWave) +
                       Formatted("float fSAMPLES=%d;", kWaveSamples) +
                       Formatted("int iSAMPLEMASK=%d;", kWaveSamples - 1) +
                       "int iONE=1;float fHALF=0.5;float ramp=0;float lastsync=0;int tmp=0;float sample1=0.0;"
                       "float sample2=0.0;";
    // Wave number: the harmonics below the Nyquist frequency, at most the last wave.
    text += "rcpps xmm7,in0;minps xmm7,fLASTWAVE;cvttps2dq xmm7,xmm7;pand xmm7,iWAVEMASK;";
    // Turns the wave number into the index of its first entry. With in0 = 0.03 the reciprocal is
    // about 33.3, the wave 33 and the index 33 * 2048 = 67584; in0 = 0 gives infinity, which the
    // clamp makes 1023.
    text += Formatted("pslld xmm7,%d;", kWaveShift);
    // Sync edge, phase and its advance (the fraction after truncation toward zero).
    text += "movaps xmm0,lastsync;andnps xmm0,in2;movaps xmm1,in2;movaps lastsync,xmm1;"
            "movaps xmm1,ramp;andnps xmm0,xmm1;"
            "movaps xmm1,in0;mulps xmm1,fHALF;addps xmm1,xmm0;cvttps2dq xmm2,xmm1;cvtdq2ps xmm2,xmm2;"
            "subps xmm1,xmm2;movaps ramp,xmm1;";
    // Table position k (rounded), d = k - p, and the two indexes.
    text += "addps xmm0,in1;mulps xmm0,fSAMPLES;cvtps2dq xmm1,xmm0;cvtdq2ps xmm2,xmm1;subps xmm2,xmm0;"
            "movaps xmm3,xmm1;pand xmm3,iSAMPLEMASK;paddd xmm3,xmm7;movaps tmp,xmm3;"
            "paddd xmm1,iONE;pand xmm1,iSAMPLEMASK;paddd xmm1,xmm7;";
    // Both sample indexes were ANDed with 2047, so they wrap within one wave: -1 becomes 2047, and
    // the neighbour of entry 2047 is entry 0. rcx is borrowed as the table base and restored.
    text += std::string("push rcx;mov rcx,") + table + ";" + GatherLanes("sample1", 4) + "movaps tmp,xmm1;" +
            GatherLanes("sample2", 4) + "pop rcx;";
    // Computes s1 + (s1 - s2) * d. At position 10.25, k is 10 and d is -0.25, which gives 0.75 *
    // s1 + 0.25 * s2.
    text += "movaps xmm0,sample1;movaps xmm1,xmm0;subps xmm1,sample2;mulps xmm1,xmm2;addps xmm0,xmm1;"
            "movaps out0,xmm0;";
    return text;
}

// The phase of one pair of double lanes (ramp[pair]) under the widened sync mask in the register;
// leaves the rounded table position in kRegister and d = k - p in frac[pair].
std::string DoublePairPhase(const std::string& pair, const std::string& mask, const std::string& kRegister,
                            const char* scale) {
    // The mask register enters as the sync edge and leaves as the unrounded position p, which the
    // band-limited caller subtracts from k to get frac. With phase 0.25, in0 = 0.01, in1 = 0 and
    // scale 2048, ramp becomes 0.255 and k 512. xmm0 and xmm1 are overwritten.
    return "movapd xmm0,ramp[" + pair + "];andnpd " + mask + ",xmm0;" +
           "movapd xmm0,in0[" + pair + "];mulpd xmm0,dHALF;addpd xmm0," + mask + ";cvttpd2dq xmm1,xmm0;" +
           "cvtdq2pd xmm1,xmm1;subpd xmm0,xmm1;movapd ramp[" + pair + "],xmm0;" +
           "addpd " + mask + ",in1[" + pair + "];mulpd " + mask + "," + scale + ";cvtpd2dq " + kRegister + "," + mask +
           ";";
}

// The sync edge of the four boolean lanes, widened to 64-bit masks: lanes 0-1 in xmm7, 2-3 in xmm6.
const char* kDoubleSyncEdge =
    "movaps xmm6,lastsync;andnps xmm6,in2;movaps xmm0,in2;movaps lastsync,xmm0;"
    "movaps xmm7,xmm6;unpcklps xmm7,xmm7;unpckhps xmm6,xmm6;";

std::string DoubleBandLimited(const char* table) {
    std::string text = "streamdoublein in0;streamdoublein in1;streamboolin in2;streamdoubleout out0;";
    text += Formatted("double dLASTWAVE=%d;", kLastWave) + Formatted("int iWAVEMASK=%d;", kLastWave) +
            Formatted("double dSAMPLES=%d;", kWaveSamples) + Formatted("int iSAMPLEMASK=%d;", kWaveSamples - 1) +
            "double dONE=1.0;int iONE=1;double dHALF=0.5;double ramp=0;float lastsync=0;int tmp=0;"
            "double sample1=0.0;double sample2=0.0;double frac=0;";
    // Each conversion leaves two integers in the low half of its register; shuffle 68 joins the
    // halves in lane order. xmm5 then holds the wave until the indexes are built, so the phase
    // code in between must leave it alone.
    text += "movapd xmm0,dONE;divpd xmm0,in0[0];minpd xmm0,dLASTWAVE;cvttpd2dq xmm5,xmm0;"
            "movapd xmm0,dONE;divpd xmm0,in0[2];minpd xmm0,dLASTWAVE;cvttpd2dq xmm0,xmm0;"
            "shufps xmm5,xmm0,68;pand xmm5,iWAVEMASK;";
    text += Formatted("pslld xmm5,%d;", kWaveShift);
    text += kDoubleSyncEdge;
    text += DoublePairPhase("0", "xmm7", "xmm4", "dSAMPLES") + "cvtdq2pd xmm1,xmm4;subpd xmm1,xmm7;movapd frac[0],xmm1;";
    text += DoublePairPhase("2", "xmm6", "xmm2", "dSAMPLES") + "cvtdq2pd xmm1,xmm2;subpd xmm1,xmm6;movapd frac[2],xmm1;";
    text += "shufps xmm4,xmm2,68;"
            "movaps xmm3,xmm4;pand xmm3,iSAMPLEMASK;paddd xmm3,xmm5;movaps tmp,xmm3;"
            "paddd xmm4,iONE;pand xmm4,iSAMPLEMASK;paddd xmm4,xmm5;";
    text += std::string("push rcx;mov rcx,") + table + ";" + GatherLanes("sample1", 8) + "movaps tmp,xmm4;" +
            GatherLanes("sample2", 8) + "pop rcx;";
    for (const char* pair : {"0", "2"}) {
        const std::string p = pair;
        text += "movapd xmm0,sample1[" + p + "];movapd xmm1,xmm0;subpd xmm1,sample2[" + p + "];mulpd xmm1,frac[" + p +
                "];addpd xmm0,xmm1;movapd out0[" + p + "],xmm0;";
    }
    return text;
}

std::string FloatSine() {
    std::string text = Formatted("float fTABLESIZE=%d;", kSineEntries) +
                       Formatted("int iTABLEMASK=%d;", kSineEntries - 1) +
                       "float fHALF=0.5;float ramp=0;float lastsync=0;int tmp=0;";
    // Phase 0.25 reads entry 16384. A position that rounds to 65536 is masked to entry 0, and
    // negative positions wrap as well.
    text += "movaps xmm0,lastsync;andnps xmm0,in2;movaps xmm1,in2;movaps lastsync,xmm1;"
            "movaps xmm1,ramp;andnps xmm0,xmm1;"
            "movaps xmm1,in0;mulps xmm1,fHALF;addps xmm1,xmm0;cvttps2dq xmm2,xmm1;cvtdq2ps xmm2,xmm2;"
            "subps xmm1,xmm2;movaps ramp,xmm1;"
            "addps xmm0,in1;mulps xmm0,fTABLESIZE;cvtps2dq xmm0,xmm0;pand xmm0,iTABLEMASK;movaps tmp,xmm0;";
    text += "push rcx;mov rcx,sine;" + GatherLanes("out0", 4) + "pop rcx;";
    return text;
}

std::string DoubleSine() {
    std::string text = "streamdoublein in0;streamdoublein in1;streamboolin in2;streamdoubleout out0;";
    text += Formatted("double dTABLESIZE=%d;", kSineEntries) + Formatted("int iTABLEMASK=%d;", kSineEntries - 1) +
            "double dHALF=0.5;double ramp=0;float lastsync=0;int tmp=0;";
    text += kDoubleSyncEdge;
    text += DoublePairPhase("0", "xmm7", "xmm4", "dTABLESIZE");
    text += DoublePairPhase("2", "xmm6", "xmm2", "dTABLESIZE");
    text += "shufps xmm4,xmm2,68;pand xmm4,iTABLEMASK;movaps tmp,xmm4;";
    text += "push rcx;mov rcx,dsine;" + GatherLanes("out0", 8) + "pop rcx;";
    return text;
}

}  // namespace

// The table name goes into the text unchanged, so a double oscillator needs the name of a table
// with 8-byte entries.
std::string BandLimitedOscillatorText(const char* table, bool isDouble) {
    return isDouble ? DoubleBandLimited(table) : FloatBandLimited(table);
}

std::string SineOscillatorText(bool isDouble) { return isDouble ? DoubleSine() : FloatSine(); }
