/*
 * Composes assembler text that reads four lanes from 65536-entry tables, for float or double
 * streams. IndexCode scales and wraps the inputs into tmp, the lanes are loaded on the x87 stack
 * in ascending order, and StoreLanesFromTheTop empties it in descending order.
 */
#include "stream/TableLookupTexts.h"

#include <cstdio>

namespace {

std::string Formatted(const char* format, int value) {
    // The buffer holds the short declarations used here; snprintf would cut a longer one.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Leaves the four indexes in tmp: element indexes for floats, byte offsets for doubles.
std::string IndexCode(bool isDouble) {
    // The mask wraps whole periods: 0.25 gives index 16384, 1.0 gives 65536 and so 0, and -0.25
    // gives 49152.
    if (!isDouble)
        return Formatted("float fTABLESIZE=%d;", 65536) + Formatted("int iTABLEMASK=%d;", 65535) +
               "int tmp=0;movaps xmm0,in0;mulps xmm0,fTABLESIZE;cvtps2dq xmm0,xmm0;pand xmm0,iTABLEMASK;movaps tmp,xmm0;";
    // The shuffle joins both index pairs; the shift by 3 multiplies by the 8 bytes of a double, so
    // 0.25 gives offset 131072.
    return "streamdoublein in0;streamdoubleout out0;" + Formatted("double dTABLESIZE=%d;", 65536) +
           Formatted("int iTABLEMASK=%d;", 65535) +
           "int tmp=0;movapd xmm0,in0[0];mulpd xmm0,dTABLESIZE;cvtpd2dq xmm0,xmm0;movapd xmm1,in0[2];"
           "mulpd xmm1,dTABLESIZE;cvtpd2dq xmm1,xmm1;shufps xmm0,xmm1,68;pand xmm0,iTABLEMASK;pslld xmm0,3;"
           "movaps tmp,xmm0;";
}

const char* Load(bool isDouble) { return isDouble ? "dfld" : "fld"; }
std::string Address(bool isDouble, const char* base) { return std::string("[") + base + (isDouble ? "+rax]" : "+rax*4]"); }

// The x87 stack holds lane 3 on top: store it first.
std::string StoreLanesFromTheTop(bool isDouble, const char* before) {
    std::string text;
    for (int lane = 3; lane >= 0; --lane)
        text += std::string(before) + (isDouble ? "dfstp out0[" : "fstp out0[") + std::to_string(lane) + "];";
    return text;
}

}  // namespace

std::string TableLookupText(const char* table, bool isDouble) {
    std::string text = IndexCode(isDouble) + "push rcx;mov rcx," + table + ";";
    // Writing eax clears the upper half of rax, so the address may use all of rax.
    for (int lane = 0; lane < 4; ++lane)
        text += "mov eax,tmp[" + std::to_string(lane) + "];" + Load(isDouble) + " " + Address(isDouble, "rcx") + ";";
    return text + "pop rcx;" + StoreLanesFromTheTop(isDouble, "");
}

std::string TableTangentText(bool isDouble) {
    std::string text = IndexCode(isDouble) + "push rcx;push rdx;mov rcx," + (isDouble ? "dsine" : "sine") + ";mov rdx," +
                       (isDouble ? "dcosine" : "cosine") + ";";
    // Sine then cosine for four lanes fills all eight x87 registers; each division before a store
    // leaves sine/cosine on top.
    for (int lane = 0; lane < 4; ++lane) {
        text += "mov eax,tmp[" + std::to_string(lane) + "];" + Load(isDouble) + " " + Address(isDouble, "rcx") + ";";
        text += std::string(Load(isDouble)) + " " + Address(isDouble, "rdx") + ";";
    }
    return text + "pop rdx;pop rcx;" + StoreLanesFromTheTop(isDouble, isDouble ? "dfdivp;" : "fdivp;");
}
