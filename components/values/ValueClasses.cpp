/*
 * Maps component class names, as text, to the factory functions that create them, for the number,
 * array, string, memory and parser rule components. Each row pairs a name with a MakeComponent
 * instantiation and two integers, and the table is a compile-time constant in an unnamed
 * namespace, so other files reach it only through ValueClasses. The name and the type are
 * independent: the two names ending in "2" create the same types as the names without it. A new
 * row needs the header that defines its type among the includes, because the template is
 * instantiated here.
 */
#include "catalogue/FamilyClassTables.h"

#include "components/values/CInstArrayToMem.h"
#include "components/values/CInstAsciiToString.h"
#include "components/values/CInstBiquadFreq.h"
#include "components/values/CInstBiquadPhase.h"
#include "components/values/CInstCreateWaveTable.h"
#include "components/values/CInstCustomParser.h"
#include "components/values/CInstEditableArray.h"
#include "components/values/CInstFixedSizeArray.h"
#include "components/values/CInstFloatArrayDecibel.h"
#include "components/values/CInstFloatArrayDraw.h"
#include "components/values/CInstFloatArrayExtreme.h"
#include "components/values/CInstFloatArrayFFT.h"
#include "components/values/CInstFloatArrayMagPhase.h"
#include "components/values/CInstFloatArrayNorm.h"
#include "components/values/CInstFloatArrayResample.h"
#include "components/values/CInstFloatArraySection.h"
#include "components/values/CInstFloatArrayShift.h"
#include "components/values/CInstFloatInv.h"
#include "components/values/CInstFloatInvert.h"
#include "components/values/CInstFloatLog.h"
#include "components/values/CInstFloatMaths.h"
#include "components/values/CInstFloatPitchToFreq.h"
#include "components/values/CInstFloatPow.h"
#include "components/values/CInstFormatString.h"
#include "components/values/CInstGetAt.h"
#include "components/values/CInstHexToBinary.h"
#include "components/values/CInstHexToInt.h"
#include "components/values/CInstHexToString.h"
#include "components/values/CInstHistoryArray.h"
#include "components/values/CInstIntAnd.h"
#include "components/values/CInstIntInv.h"
#include "components/values/CInstIntNot.h"
#include "components/values/CInstIntOr.h"
#include "components/values/CInstIntShiftLeft.h"
#include "components/values/CInstIntShiftRight.h"
#include "components/values/CInstIntToHex.h"
#include "components/values/CInstIntXOr.h"
#include "components/values/CInstMemArrayGetAt.h"
#include "components/values/CInstMemArraySetAt.h"
#include "components/values/CInstMemCopy.h"
#include "components/values/CInstMemCreate.h"
#include "components/values/CInstMemGetAt.h"
#include "components/values/CInstMemInfo.h"
#include "components/values/CInstMemReadByte.h"
#include "components/values/CInstMemSection.h"
#include "components/values/CInstMemStereoToFloatArray.h"
#include "components/values/CInstMemToFloatArray.h"
#include "components/values/CInstMemToMemArray.h"
#include "components/values/CInstMemToMipmap.h"
#include "components/values/CInstMathEvaluator.h"
#include "components/values/CInstMemWriteByte.h"
#include "components/values/CInstRuleAction.h"
#include "components/values/CInstRuleAlnum.h"
#include "components/values/CInstRuleAlpha.h"
#include "components/values/CInstRuleInt.h"
#include "components/values/CInstRuleOptional.h"
#include "components/values/CInstRuleOr.h"
#include "components/values/CInstRulePlus.h"
#include "components/values/CInstRuleRange.h"
#include "components/values/CInstRuleReal.h"
#include "components/values/CInstRuleSequence.h"
#include "components/values/CInstRuleStar.h"
#include "components/values/CInstRuleString.h"
#include "components/values/CInstStringArrayFind.h"
#include "components/values/CInstStringArraySplit.h"
#include "components/values/CInstStringArrayToString.h"
#include "components/values/CInstStringBinaryToHex.h"
#include "components/values/CInstStringFind.h"
#include "components/values/CInstStringNewLine.h"
#include "components/values/CInstStringReplace.h"
#include "components/values/CInstStringSplit.h"
#include "components/values/CInstStringSubStr.h"
#include "components/values/CInstStringToAscii.h"
#include "components/values/CInstStringToHex.h"
#include "components/values/CInstStringToStringArray.h"
#include "core/MakeComponent.h"

namespace {

// Numbers, arrays, strings and their operators. CInstFloatMaths takes the texts of each id from the id list.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstFloatMaths", &MakeComponent<CInstFloatMaths>, 0, 0},
    {"CInstFloatInv", &MakeComponent<CInstFloatInv>, 27030, 27031},
    {"CInstFloatInvert", &MakeComponent<CInstFloatInvert>, 27032, 27033},
    {"CInstFloatLog", &MakeComponent<CInstFloatLog>, 27034, 27035},
    {"CInstFloatPow", &MakeComponent<CInstFloatPow>, 27036, 27037},
    {"CInstFloatPitchToFreq", &MakeComponent<CInstFloatPitchToFreq>, 27038, 27039},
    {"CInstIntInv", &MakeComponent<CInstIntInv>, 27040, 27041},
    {"CInstIntNot", &MakeComponent<CInstIntNot>, 27042, 27043},
    {"CInstIntAnd", &MakeComponent<CInstIntAnd>, 27044, 27045},
    {"CInstIntOr", &MakeComponent<CInstIntOr>, 27046, 27047},
    {"CInstIntXOr", &MakeComponent<CInstIntXOr>, 27048, 27049},
    {"CInstIntShiftLeft", &MakeComponent<CInstIntShiftLeft>, 27050, 27051},
    {"CInstIntShiftRight", &MakeComponent<CInstIntShiftRight>, 27052, 27053},
    {"CInstFloatArray", &MakeComponent<CInstFloatArray>, 20271, 27060},
    {"CInstFloatArrayFixedSize", &MakeComponent<CInstFloatArrayFixedSize>, 20408, 27061},
    {"CInstFloatArrayDraw", &MakeComponent<CInstFloatArrayDraw>, 21682, 27062},
    {"CInstFloatArrayHistory", &MakeComponent<CInstFloatArrayHistory>, 21795, 27063},
    {"CInstFloatGetAt", &MakeComponent<CInstFloatGetAt>, 22198, 27064},
    {"CInstFloatArrayMax", &MakeComponent<CInstFloatArrayMax>, 23067, 27065},
    {"CInstFloatArrayMin", &MakeComponent<CInstFloatArrayMin>, 23457, 27066},
    {"CInstFloatArrayDecibel", &MakeComponent<CInstFloatArrayDecibel>, 27000, 27067},
    {"CInstFloatArrayNorm", &MakeComponent<CInstFloatArrayNorm>, 27001, 27068},
    {"CInstFloatArrayResample", &MakeComponent<CInstFloatArrayResample>, 25040, 27069},
    {"CInstFloatArraySection", &MakeComponent<CInstFloatArraySection>, 25203, 27070},
    {"CInstFloatArrayShift", &MakeComponent<CInstFloatArrayShift>, 25349, 27071},
    {"CInstFloatArrayToFloatMem", &MakeComponent<CInstFloatArrayToFloatMem>, 20114, 27072},
    {"CInstMemCreate", &MakeComponent<CInstMemCreate>, 23307, 27420},
    {"CInstMemCopy", &MakeComponent<CInstMemCopy>, 23340, 27421},
    {"CInstMemSection", &MakeComponent<CInstMemSection>, 23329, 27422},
    {"CInstMemInfo", &MakeComponent<CInstMemInfo>, 20132, 27423},
    {"CInstMemReadByte", &MakeComponent<CInstMemReadByte>, 24985, 27424},
    {"CInstMemWriteByte", &MakeComponent<CInstMemWriteByte>, 26238, 27425},
    {"CInstMemToFloatArray", &MakeComponent<CInstMemToFloatArray>, 23318, 27426},
    {"CInstMemStereoToFloatArray", &MakeComponent<CInstMemStereoToFloatArray>, 23461, 27427},
    {"CInstMemGetAt", &MakeComponent<CInstMemGetAt>, 22190, 27428},
    {"CInstMemArrayGetAt", &MakeComponent<CInstMemArrayGetAt>, 22209, 27429},
    {"CInstIntArray", &MakeComponent<CInstIntArray>, 20213, 27410},
    {"CInstIntArrayFixedSize", &MakeComponent<CInstIntArrayFixedSize>, 20419, 27411},
    {"CInstIntArrayHistory", &MakeComponent<CInstIntArrayHistory>, 21806, 27412},
    {"CInstIntGetAt", &MakeComponent<CInstIntGetAt>, 22180, 27413},
    {"CInstIntArrayToFloatMem", &MakeComponent<CInstIntArrayToFloatMem>, 20120, 27414},
    {"CInstIntArrayToIntMem", &MakeComponent<CInstIntArrayToIntMem>, 20126, 27415},
    {"CInstFloatArrayFFT", &MakeComponent<CInstFloatArrayFFT>, 21865, 27400},
    {"CInstFloatArrayIFFT", &MakeComponent<CInstFloatArrayIFFT>, 22587, 27401},
    {"CInstFloatArrayToMagPhase", &MakeComponent<CInstFloatArrayToMagPhase>, 22996, 27402},
    {"CInstFloatArrayFromMagPhase", &MakeComponent<CInstFloatArrayFromMagPhase>, 24976, 27403},
    {"CInstCreateWaveTable", &MakeComponent<CInstCreateWaveTable>, 25672, 27430},
    {"CInstBiquadFreq", &MakeComponent<CInstBiquadFreq>, 20454, 27431},
    {"CInstBiquadPhase", &MakeComponent<CInstBiquadPhase>, 20483, 27432},
    {"CInstMemArraySetAt", &MakeComponent<CInstMemArraySetAt>, 25253, 27433},
    {"CInstMemToMemArray", &MakeComponent<CInstMemToMemArray>, 23012, 27434},
    {"CInstMemToMipmap", &MakeComponent<CInstMemToMipmap>, 23470, 27435},
    {"CInstStringArray", &MakeComponent<CInstStringArray>, 20214, 27155},
    {"CInstStringArrayFixedSize", &MakeComponent<CInstStringArrayFixedSize>, 20430, 27156},
    {"CInstStringArrayHistory", &MakeComponent<CInstStringArrayHistory>, 21817, 27157},
    {"CInstStringGetAt", &MakeComponent<CInstStringGetAt>, 22172, 27158},
    {"CInstStringArrayFind", &MakeComponent<CInstStringArrayFind>, 21765, 27159},
    {"CInstStringArraySplit", &MakeComponent<CInstStringArraySplit>, 25418, 27160},
    {"CInstStringArrayToString", &MakeComponent<CInstStringArrayToString>, 27161, 27162},
    {"CInstStringArrayToString2", &MakeComponent<CInstStringArrayToString>, 20205, 27163},
    {"CInstStringToStringArray", &MakeComponent<CInstStringToStringArray>, 27164, 27165},
    {"CInstStringToStringArray2", &MakeComponent<CInstStringToStringArray>, 25491, 27166},
    {"CInstStringFind", &MakeComponent<CInstStringFind>, 21755, 27150},
    {"CInstStringReplace", &MakeComponent<CInstStringReplace>, 25034, 27151},
    {"CInstStringSplit", &MakeComponent<CInstStringSplit>, 25411, 27152},
    {"CInstStringSubStr", &MakeComponent<CInstStringSubStr>, 21664, 27153},
    {"CInstStringNewLine", &MakeComponent<CInstStringNewLine>, 23806, 27154},
    {"CInstAsciiToString", &MakeComponent<CInstAsciiToString>, 27167, 27168},
    {"CInstStringToAscii", &MakeComponent<CInstStringToAscii>, 27169, 27170},
    {"CInstIntToHex", &MakeComponent<CInstIntToHex>, 27171, 27172},
    {"CInstHexToInt", &MakeComponent<CInstHexToInt>, 27173, 27174},
    {"CInstStringToHex", &MakeComponent<CInstStringToHex>, 27175, 27176},
    {"CInstHexToString", &MakeComponent<CInstHexToString>, 27177, 27178},
    {"CInstHexToBinary", &MakeComponent<CInstHexToBinary>, 27179, 27180},
    {"CInstStringBinaryToHex", &MakeComponent<CInstStringBinaryToHex>, 27181, 27182},
    {"CInstFormatString", &MakeComponent<CInstFormatString>, 22110, 27183},
    {"CInstMathEvaluator", &MakeComponent<CInstMathEvaluator>, 23834, 23832},
    {"CInstCustomParser", &MakeComponent<CInstCustomParser>, 21158, 21168},
    {"CInstRuleReal", &MakeComponent<CInstRuleReal>, 25079, 25098},
    {"CInstRuleInt", &MakeComponent<CInstRuleInt>, 25056, 25100},
    {"CInstRuleOr", &MakeComponent<CInstRuleOr>, 25062, 25102},
    {"CInstRuleString", &MakeComponent<CInstRuleString>, 25090, 25104},
    {"CInstRuleStar", &MakeComponent<CInstRuleStar>, 25089, 25106},
    {"CInstRuleAction", &MakeComponent<CInstRuleAction>, 24901, 25108},
    {"CInstRuleAlnum", &MakeComponent<CInstRuleAlnum>, 24902, 25110},
    {"CInstRuleSequence", &MakeComponent<CInstRuleSequence>, 25088, 25112},
    {"CInstRuleAlpha", &MakeComponent<CInstRuleAlpha>, 24903, 25114},
    {"CInstRulePlus", &MakeComponent<CInstRulePlus>, 25077, 25116},
    {"CInstRuleOptional", &MakeComponent<CInstRuleOptional>, 25061, 25118},
    {"CInstRuleRange", &MakeComponent<CInstRuleRange>, 25078, 25120},
};

}  // namespace

// The view's length comes from the array type, so a row added to the table is seen here without a
// count to update. The span owns nothing, but the table has static storage, so the result stays
// valid for the whole run and callers may keep it. As the table is constexpr, it is filled before
// any dynamic initialization, and a call from another file's static initializer already sees every
// row.
std::span<const ComponentClassFactory> ValueClasses() { return kClasses; }
