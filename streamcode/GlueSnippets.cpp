/*
 * Supplies the small pieces of machine code that join stream code: entry and exit, the probe
 * capture, and the conversions between value types. A kind number selects an assembler text, and
 * that text is also the key under which its unit is cached, so it is assembled only when the cache
 * lacks it. Conversion pieces name their operands "io" and "tmp"; they are handed out as clones,
 * on which PickConversion sets the offsets, so the cached unit can serve the next caller.
 */
#include "streamcode/GlueSnippets.h"

#include <cstdio>
#include <stdexcept>

#include "asm/Assembler.h"
#include "streamcode/GlueSnippetCache.h"

namespace {

// Text beyond 95 characters would be cut off; a longer format needs a larger array.
std::string WithNumber(const char* format, std::int32_t number) {
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(number));
    return text;
}

// Copies the probed location into the ring and keeps the running minimum and maximum. The first
// half handles four floats in one register, the half after the label "doubleprecission" four
// doubles in register pairs.
std::string ProbeText() {
    std::string t;
    t += WithNumber("cmp [rbp+%d],1;", kDataProbeIsDouble);
    t += "je doubleprecission;";
    t += WithNumber("mov eax,[rbp+%d];", kDataProbeOffset);
    t += "movaps xmm0,[rbp+rax];movaps xmm2,xmm0;movaps xmm4,xmm0;";
    t += WithNumber("mov eax,[rbp+%d];", kDataProbeIndex);
    // GetProbeRecord sets the index to -1 when it aims the probe. The jump then skips the
    // comparison, so the first sample becomes both extremes, and the increment below makes the
    // index 0.
    t += "cmp eax,0;jl bypassfirst1;";
    t += WithNumber("minps xmm2,[rbp+%d];", kDataProbeMinimum);
    t += WithNumber("maxps xmm4,[rbp+%d];", kDataProbeMaximum);
    t += "bypassfirst1:";
    t += WithNumber("movaps [rbp+%d],xmm2;", kDataProbeMinimum);
    t += WithNumber("movaps [rbp+%d],xmm4;", kDataProbeMaximum);
    t += "inc eax;";
    // Wraps the index: 255 + 1 = 256 becomes 0.
    t += WithNumber("and eax,%d;", 255);
    t += WithNumber("mov [rbp+%d],eax;", kDataProbeIndex);
    // Turns the index into bytes, 16 per float entry: entry 3 starts at byte 48. The double half
    // shifts by 5, which puts its entry 3 at byte 96.
    t += "shl eax,4;";
    t += WithNumber("movaps [rbp+rax+%d],xmm0;", kDataProbeRing);
    t += "jmp done;doubleprecission:";
    t += WithNumber("mov eax,[rbp+%d];", kDataProbeOffset);
    t += "movapd xmm0,[rbp+rax];movapd xmm1,[rbp+rax+16];movapd xmm2,xmm0;movapd xmm3,xmm1;movapd "
         "xmm4,xmm0;movapd xmm5,xmm1;";
    t += WithNumber("mov eax,[rbp+%d];", kDataProbeIndex);
    t += "cmp eax,0;jl bypassfirst2;";
    t += WithNumber("minpd xmm2,[rbp+%d];", kDataProbeMinimum);
    t += WithNumber("minpd xmm3,[rbp+%d];", kDataProbeMinimum + 16);
    t += WithNumber("maxpd xmm4,[rbp+%d];", kDataProbeMaximum);
    t += WithNumber("maxpd xmm5,[rbp+%d];", kDataProbeMaximum + 16);
    t += "bypassfirst2:";
    t += WithNumber("movapd [rbp+%d],xmm2;", kDataProbeMinimum);
    t += WithNumber("movapd [rbp+%d],xmm3;", kDataProbeMinimum + 16);
    t += WithNumber("movapd [rbp+%d],xmm4;", kDataProbeMaximum);
    t += WithNumber("movapd [rbp+%d],xmm5;", kDataProbeMaximum + 16);
    t += "inc eax;";
    t += WithNumber("and eax,%d;", 255);
    t += WithNumber("mov [rbp+%d],eax;", kDataProbeIndex);
    t += "shl eax,5;";
    t += WithNumber("movapd [rbp+rax+%d],xmm0;", kDataProbeRing);
    t += WithNumber("movapd [rbp+rax+%d],xmm1;", kDataProbeRing + 16);
    t += "done:";
    return t;
}

// The boolean's lanes as 1.0 or 0.0 floats in reg, then widened in place in "tmp" from the top
// lane down, so no float is overwritten before it is read.
std::string BooleanToDoubleInTmp(const char* reg) {
    // Comparison 4 is "not equal", which fills each non-zero lane with ones; the AND with 1.0 then
    // leaves 1.0 or 0.0. Indices of tmp count 32-bit units, so the fourth double goes to tmp[6],
    // byte 24.
    std::string r = reg;
    return "fld1;fst tmp[0];fst tmp[1];fst tmp[2];fstp tmp[3];xorps " + r + "," + r + ";cmpps " + r +
           ",io,4;andps " + r + ",tmp;movaps tmp," + r +
           ";fld tmp[3];dfstp tmp[6];fld tmp[2];dfstp tmp[4];fld tmp[1];dfstp tmp[2];fld tmp[0];dfstp tmp[0];";
}

// Kinds are 10 for load, 20 for merge and 30 for store. Load and merge add 3 * from + to, store
// adds the type, with 0 for float, 1 for double and 2 for boolean. Kind 15 is thus a load from
// double to boolean. Kinds 17 and 27 are built in GetGlueSnippetText.
const char* ConversionText(std::int32_t kind) {
    switch (kind) {
    case 10: return "movaps xmm0,io;";
    case 11:
        return "fld io[0];dfstp tmp[0];fld io[1];dfstp tmp[2];fld io[2];dfstp tmp[4];fld io[3];dfstp "
               "tmp[6];movapd xmm0,tmp[0];movapd xmm1,tmp[4];";
    case 12: return "xorps xmm0,xmm0; cmpps xmm0,io,4;";
    case 13:
        return "dfld io[0];fstp tmp[0];dfld io[2];fstp tmp[1];dfld io[4];fstp tmp[2];dfld io[6];fstp "
               "tmp[3];movaps xmm0,tmp[0];";
    case 14: return "movapd xmm0,io[0];movapd xmm1,io[4];";
    // The comparisons leave 64-bit masks in two registers; shuffle 136 takes the low half of each,
    // giving four 32-bit lanes.
    case 15:
        return "xorpd xmm0,xmm0; xorpd xmm1,xmm1;cmppd xmm0,io[0],4; cmppd xmm1,io[4],4;shufps "
               "xmm0,xmm1,136;";
    case 16:
        return "fld1;fst tmp[0];fst tmp[1];fst tmp[2];fstp tmp[3];xorps xmm0,xmm0;cmpps xmm0,io,4;andps "
               "xmm0,tmp;";
    case 18: return "movaps xmm0,io;";
    // Merges keep the running result in xmm0, or in xmm0 and xmm1 for doubles, and must leave it
    // intact while converting. Boolean targets combine masks with OR, since adding them would not
    // give a mask.
    case 20: return "addps xmm0,io;";
    case 21:
        return "fld io[0];dfstp tmp[0];fld io[1];dfstp tmp[2];fld io[2];dfstp tmp[4];fld io[3];dfstp "
               "tmp[6];addpd xmm0,tmp[0];addpd xmm1,tmp[4];";
    case 22: return "xorps xmm1,xmm1; cmpps xmm1,io,4;orps xmm0,xmm1;";
    case 23:
        return "dfld io[0];fstp tmp[0];dfld io[2];fstp tmp[1];dfld io[4];fstp tmp[2];dfld io[6];fstp "
               "tmp[3];addps xmm0,tmp[0];";
    case 24: return "addpd xmm0,io[0];addpd xmm1,io[4];";
    case 25:
        return "xorpd xmm1,xmm1; xorpd xmm2,xmm2;cmppd xmm1,io[0],4; cmppd xmm2,io[4],4;shufps "
               "xmm1,xmm2,136;orps xmm0,xmm1;";
    case 26:
        return "fld1;fst tmp[0];fst tmp[1];fst tmp[2];fstp tmp[3];xorps xmm1,xmm1;cmpps xmm1,io,4;andps "
               "xmm1,tmp;addps xmm0,xmm1;";
    case 28: return "orps xmm0,io;";
    case 30: return "movaps io,xmm0;";
    case 31: return "movapd io[0],xmm0;movapd io[4],xmm1;";
    case 32: return "movaps io,xmm0;";
    // Empty text stands for an unknown kind, which GetGlueSnippet turns into null.
    default: return "";
    }
}

CompiledCodeUnit* CachedUnitOf(const std::string& text) {
    // Two threads may both miss here and assemble; Add then gives both the same unit.
    if (CompiledCodeUnit* unit = FindCachedCode(text)) return unit;
    return AssembleAndCache(text, text);
}

std::unique_ptr<CompiledCodeUnit> PickConversion(std::int32_t kind, const char* missing, std::int32_t ioOffset,
                                                 bool kindsDiffer, std::int32_t tmpOffset) {
    std::unique_ptr<CompiledCodeUnit> unit = CloneGlueSnippet(kind);
    if (!unit) throw std::runtime_error(WithNumber(missing, kind));
    unit->SetVariableOffset("io", ioOffset);
    // Pieces that keep the type, such as 10, 14 and 18, have no "tmp", so room for it is demanded
    // only when the kinds differ.
    if (kindsDiffer) {
        if (tmpOffset < 0) throw std::runtime_error("Unexpected stream type difference");
        unit->SetVariableOffset("tmp", tmpOffset);
    }
    return unit;
}

}  // namespace

std::string GetGlueSnippetText(std::int32_t kind) {
    switch (kind) {
    // Makes rdx, the second argument in the Windows x64 convention, the base register. That
    // convention also requires xmm6 and xmm7 to be preserved, so they are saved in the data area.
    case 0:
        return "push rbp;mov rbp,rdx;" + WithNumber("movaps [rbp+%d],xmm6;", kDataSavedXmm6) +
               WithNumber("movaps [rbp+%d],xmm7;", kDataSavedXmm7);
    // The registers must be restored before rbp is popped, because the loads address through it.
    case 1:
        return WithNumber("movaps xmm7,[rbp+%d];", kDataSavedXmm7) +
               WithNumber("movaps xmm6,[rbp+%d];", kDataSavedXmm6) + "pop rbp;ret;";
    // Leaves rcx on the stack; later code must take it off again before kind 1 pops rbp.
    case 2: return "push rcx;" + WithNumber("mov eax,[rbp+%d];", kDataVoiceSamplePosition) + "sub ecx,eax;";
    case 3: return ProbeText();
    case 17: return BooleanToDoubleInTmp("xmm0") + "movapd xmm0,tmp[0];movapd xmm1,tmp[4];";
    // Converts in xmm2, because xmm0 and xmm1 hold the running sum of doubles.
    case 27: return BooleanToDoubleInTmp("xmm2") + "addpd xmm0,tmp[0];addpd xmm1,tmp[4];";
    default: return ConversionText(kind);
    }
}

CompiledCodeUnit* FindCachedCode(const std::string& key) { return GetGlueSnippetCache().Find(key); }

std::unique_ptr<CompiledCodeUnit> CloneCachedCode(const std::string& key) {
    CompiledCodeUnit* unit = FindCachedCode(key);
    return unit ? unit->Clone() : nullptr;
}

CompiledCodeUnit* AssembleAndCache(const std::string& key, const std::string& text) {
    return GetGlueSnippetCache().Add(key, Assemble(CString(text.c_str()), AsmTargetX86_64));
}

int AssembleCachedAndCopy(const std::string& text, void* destination, int stage) {
    return CachedUnitOf(text)->CopyStageCode(stage, destination);
}

CompiledCodeUnit* GetGlueSnippet(std::int32_t kind) {
    std::string text = GetGlueSnippetText(kind);
    return text.empty() ? nullptr : CachedUnitOf(text);
}

std::unique_ptr<CompiledCodeUnit> CloneGlueSnippet(std::int32_t kind) {
    CompiledCodeUnit* unit = GetGlueSnippet(kind);
    return unit ? unit->Clone() : nullptr;
}

int CopyGlueSnippet(std::int32_t kind, void* destination, int stage) {
    CompiledCodeUnit* unit = GetGlueSnippet(kind);
    return unit ? unit->CopyStageCode(stage, destination) : 0;
}

std::unique_ptr<CompiledCodeUnit> GetConversionLoadCode(ConnectorTypeId source, ConnectorTypeId target,
                                                        std::int32_t ioOffset, std::int32_t tmpOffset) {
    StreamValueKind from = GetStreamValueKind(source), to = GetStreamValueKind(target);
    // Float to boolean gives 10 + 0 + 2 = 12, double to float 10 + 3 + 0 = 13.
    return PickConversion(10 + 3 * from + to, "Missing type conversion load code %d", ioOffset, from != to, tmpOffset);
}

std::unique_ptr<CompiledCodeUnit> GetConversionMergeCode(ConnectorTypeId source, ConnectorTypeId target,
                                                         std::int32_t ioOffset, std::int32_t tmpOffset) {
    StreamValueKind from = GetStreamValueKind(source), to = GetStreamValueKind(target);
    // Must run after a load or merge for the same target, whose result it finds in the registers.
    return PickConversion(20 + 3 * from + to, "Missing type conversion merge code %d", ioOffset, from != to, tmpOffset);
}

std::unique_ptr<CompiledCodeUnit> GetConversionStoreCode(ConnectorTypeId type, std::int32_t ioOffset) {
    // Nothing is converted when storing, so -1 can stand for a missing "tmp".
    return PickConversion(30 + GetStreamValueKind(type), "Missing type conversion store code %d", ioOffset, false, -1);
}
