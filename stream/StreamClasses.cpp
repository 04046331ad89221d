/*
 * Builds one constant list of class factories at compile time and answers lookups of the text
 * primitives. The list has two sources: classes with a C++ type of their own, and rows of
 * assembler text that share one class template, instantiated per type id. TextPrimitiveClasses
 * turns the text rows into factory entries, Join puts them behind the written ones, and
 * StreamClasses hands out the result. A text row is therefore reachable in two ways, as a factory
 * entry and by its type id through FindStreamTextPrimitive. The tables are constant and have
 * static storage, so the functions need no order of calls.
 */
#include "catalogue/FamilyClassTables.h"

#include <array>
#include <cstddef>
#include <utility>

#include "core/MakeComponent.h"
#include "stream/CInstSignalAnalyser.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamBarStartPos.h"
#include "stream/CInstStreamBarStartPosDouble.h"
#include "stream/CInstStreamBiquad.h"
#include "stream/CInstStreamBiquadCoefs.h"
#include "stream/CInstStreamBiquadCoefsDouble.h"
#include "stream/CInstStreamBiquadDouble.h"
#include "stream/CInstStreamCode.h"
#include "stream/CInstStreamCompare.h"
#include "stream/CInstStreamCompareDouble.h"
#include "stream/CInstStreamCos1.h"
#include "stream/CInstStreamCos1Double.h"
#include "stream/CInstStreamCounter.h"
#include "stream/CInstStreamCounterDouble.h"
#include "stream/CInstStreamDelay.h"
#include "stream/CInstStreamDelayDouble.h"
#include "stream/CInstStreamDezip.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/CInstStreamEnvelope.h"
#include "stream/CInstStreamFloatArrayRead.h"
#include "stream/CInstStreamGlide.h"
#include "stream/CInstStreamIsPlaying.h"
#include "stream/CInstStreamMath.h"
#include "stream/CInstStreamMathDouble.h"
#include "stream/CInstStreamMidiAftertouch.h"
#include "stream/CInstStreamMidiCC.h"
#include "stream/CInstStreamMidiPitchBend.h"
#include "stream/CInstStreamMonoToPoly.h"
#include "stream/CInstStreamOscSaw.h"
#include "stream/CInstStreamOscSawDouble.h"
#include "stream/CInstStreamOscSine.h"
#include "stream/CInstStreamOscSineDouble.h"
#include "stream/CInstStreamOscTriangle.h"
#include "stream/CInstStreamOscTriangleDouble.h"
#include "stream/CInstStreamPPQPos.h"
#include "stream/CInstStreamPPQPosDouble.h"
#include "stream/CInstStreamPitchToFreq.h"
#include "stream/CInstStreamPitchToFreqDouble.h"
#include "stream/CInstStreamPolyToMono.h"
#include "stream/CInstStreamPolyToMonoHop.h"
#include "stream/CInstStreamPolyToMonoMax.h"
#include "stream/CInstStreamPolyToMonoMin.h"
#include "stream/CInstStreamPolyToMonoSelective.h"
#include "stream/CInstStreamRamp.h"
#include "stream/CInstStreamRound.h"
#include "stream/CInstStreamRoundDouble.h"
#include "stream/CInstStreamSamplePos.h"
#include "stream/CInstStreamSamplePosDouble.h"
#include "stream/CInstStreamSin1.h"
#include "stream/CInstStreamSin1Double.h"
#include "stream/CInstStreamTableRead.h"
#include "stream/CInstStreamTan1.h"
#include "stream/CInstStreamTan1Double.h"
#include "stream/CInstStreamTempo.h"
#include "stream/CInstStreamTempoDouble.h"
#include "stream/CInstStreamText.h"
#include "stream/CInstStreamTimeSignature.h"
#include "stream/CInstStreamTimeSignatureDouble.h"
#include "stream/CInstStreamToFloat.h"
#include "stream/CInstStreamToFloatArray.h"
#include "stream/CInstStreamVstInput.h"
#include "stream/CInstStreamVstOutput.h"
#include "stream/CInstStreamWaveArrayRead.h"
#include "stream/CInstStreamWaveRead.h"
#include "stream/CInstStreamWaveReadHop.h"
#include "stream/CInstStreamWaveWriteMono.h"
#include "stream/CInstStreamWaveWriteStereo.h"
#include "stream/CInstVoicesToPoly.h"

namespace {

// The primitives whose whole behaviour is their assembler text and pins, their code cached under
// the class name.
constexpr StreamTextPrimitive kTextPrimitives[] = {
    // A one-sample delay on float streams: read in the early stage, written in the late one, so it
    // can close a feedback loop.
    {"CInstStreamDelaySample", 30, 21242, 21241,
     "float prev=0;stage 3;movaps xmm0,in0;movaps prev,xmm0;stage 1;movaps xmm0,prev;movaps out0,xmm0;"},
    // One sample of 1.0 after each initialisation of the section or voice, then 0.
    {"CInstStreamImpulse", 36, 21555, 21556,
     "float val = 1.0;movaps xmm0,val;movaps out0,xmm0;xorps xmm0,xmm0;movaps val,xmm0;"},
    // Lane k of the packed output is lane 0 of mono input k.
    {"CInstStreamPack", 205, 25821, 25820,
     "fld in0[0];fstp out0[0];fld in1[0];fstp out0[1];fld in2[0];fstp out0[2];fld in3[0];"
     "fstp out0[3];"},
    // Lane 0 of mono output k is lane k of the packed input; the other lanes of the outputs stay 0.
    {"CInstStreamUnpack", 206, 25837, 25836,
     "fld in0[0];fstp out0[0];fld in0[1];fstp out1[0];fld in0[2];fstp out2[0];fld in0[3];"
     "fstp out3[0];"},
    // Widens each lane of a float stream to a double stream (exact).
    {"CInstStreamToDouble", 520, 25131, 25130,
     "streamin in0;streamdoubleout out0;fld in0[0];dfstp out0[0];fld in0[1];dfstp out0[1];"
     "fld in0[2];dfstp out0[2];fld in0[3];dfstp out0[3];"},
    // Rounds each lane of a double stream to float (to nearest; beyond the float range an infinity).
    {"CInstStreamDoubleToStream", 521, 21207, 21206,
     "streamdoublein in0;streamout out0;dfld in0[0];fstp out0[0];dfld in0[1];fstp out0[1];"
     "dfld in0[2];fstp out0[2];dfld in0[3];fstp out0[3];"},
    // Lane k of the packed double output is lane 0 of mono double input k.
    {"CInstStreamPackDouble", 1130, 25829, 25828,
     "streamdoublein in0;streamdoublein in1;streamdoublein in2;streamdoublein in3;"
     "streamdoubleout out0;dfld in0[0];dfstp out0[0];dfld in1[0];dfstp out0[1];dfld in2[0];"
     "dfstp out0[2];dfld in3[0];dfstp out0[3];"},
    // Lane 0 of mono double output k is lane k of the packed input; the other lanes stay 0.
    {"CInstStreamUnpackDouble", 1131, 25845, 25844,
     "streamdoublein in0;streamdoubleout out0;streamdoubleout out1;streamdoubleout out2;"
     "streamdoubleout out3;dfld in0[0];dfstp out0[0];dfld in0[1];dfstp out1[0];dfld in0[2];"
     "dfstp out2[0];dfld in0[3];dfstp out3[0];"},
    // Per lane in1 where the boolean stream in2 is not zero (as a float: -0.0 counts as zero and a NaN
    // as true), in0 elsewhere, on float streams.
    {"CInstStreamSelect", 1139, 21196, 21197,
     "float mask=0xffffffff;xorps xmm2,xmm2;cmpps xmm2,in2,4;movaps xmm0,mask;xorps xmm0,xmm2;"
     "andps xmm0,in0; movaps xmm1,xmm2;andps xmm1,in1;orps xmm1,xmm0;movaps out0,xmm1;"},
    // Per lane in1 where the boolean stream in2 is true, in0 elsewhere, on double streams.
    {"CInstStreamSelectDouble", 1140, 21201, 21202,
     "streamdoublein in0;streamdoublein in1;streamboolin in2;streamdoubleout out0;"
     "float mask=0xffffffff;xorpd xmm3,xmm3;cvtps2pd xmm2,in2;cmppd xmm2,xmm3,4;movapd xmm0,mask;"
     "xorpd xmm0,xmm2;andpd xmm0,in0[0]; movapd xmm1,xmm2;andpd xmm1,in1[0];orpd xmm1,xmm0;"
     "movapd out0[0],xmm1;movaps xmm2,in2;shufps xmm2,xmm2,14;cvtps2pd xmm2,xmm2;cmppd xmm2,xmm3,4;"
     "movapd xmm0,mask;xorpd xmm0,xmm2;andpd xmm0,in0[2]; movapd xmm1,xmm2;andpd xmm1,in1[2];"
     "orpd xmm1,xmm0;movapd out0[2],xmm1;"},
    // A one-sample delay on double streams.
    {"CInstStreamDelaySampleDouble", 1143, 21246, 21245,
     "streamdoublein in0;streamdoubleout out0;double prev=0;"
     "stage 3;movapd xmm0,in0[0];movapd xmm1,in0[2];movapd prev[0],xmm0;movapd prev[2],xmm1;"
     "stage 1;movapd xmm0,prev[0];movapd xmm1,prev[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
};

// Their classes, one per row, served by the class template under the row's id.
template <std::size_t... Row>
constexpr std::array<ComponentClassFactory, sizeof...(Row)> TextPrimitiveClasses(std::index_sequence<Row...>) {
    // The type id is a template argument, so each row index has to be a compile-time constant; a
    // run-time loop over the rows could not name the classes. The pack expansion writes one braced
    // entry per index: row 0 becomes the name CInstStreamDelaySample with the factory of
    // CInstStreamText<30>. The two outer braces open the std::array and the plain array inside it.
    // Two rows with the same id would end up with the same factory.
    return {{{kTextPrimitives[Row].className, &MakeComponent<CInstStreamText<kTextPrimitives[Row].typeId>>,
              kTextPrimitives[Row].captionId, kTextPrimitives[Row].descriptionId}...}};
}

// The columns are class name, factory, caption id and description id, the same order in which
// TextPrimitiveClasses fills its entries. The compiler checks that the type in a row exists, but
// not that the string beside it names the same class, so both have to be changed together. The ids
// follow no rule that could replace the columns: the caption is the smaller number for
// CInstStreamVstInput (26004, 26005), the larger for CInstVoicesToPoly (25996, 25995), and two
// apart for CInstStreamPPQPos (24732, 24730). Some rows, such as CInstStreamMath, have 0 in both.
// A new class needs its include and a row here.
constexpr ComponentClassFactory kWrittenClasses[] = {
    {"CInstStreamVstInput", &MakeComponent<CInstStreamVstInput>, 26004, 26005},
    {"CInstStreamVstOutput", &MakeComponent<CInstStreamVstOutput>, 26229, 26230},
    {"CInstVoicesToPoly", &MakeComponent<CInstVoicesToPoly>, 25996, 25995},
    {"CInstStreamMonoToPoly", &MakeComponent<CInstStreamMonoToPoly>, 25000, 25001},
    {"CInstStreamPolyToMono", &MakeComponent<CInstStreamPolyToMono>, 26364, 26363},
    {"CInstStreamPolyToMonoHop", &MakeComponent<CInstStreamPolyToMonoHop>, 26370, 26369},
    {"CInstStreamPolyToMonoMax", &MakeComponent<CInstStreamPolyToMonoMax>, 26368, 26367},
    {"CInstStreamPolyToMonoMin", &MakeComponent<CInstStreamPolyToMonoMin>, 26366, 26365},
    {"CInstStreamPolyToMonoSelective", &MakeComponent<CInstStreamPolyToMonoSelective>, 26372, 26371},
    {"CInstStreamMath", &MakeComponent<CInstStreamMath>, 0, 0},
    {"CInstStreamMathDouble", &MakeComponent<CInstStreamMathDouble>, 0, 0},
    {"CInstStreamCompare", &MakeComponent<CInstStreamCompare>, 0, 0},
    {"CInstStreamCompareDouble", &MakeComponent<CInstStreamCompareDouble>, 0, 0},
    {"CInstStreamOscSaw", &MakeComponent<CInstStreamOscSaw>, 25178, 25177},
    {"CInstStreamOscSawDouble", &MakeComponent<CInstStreamOscSawDouble>, 25188, 25187},
    {"CInstStreamOscTriangle", &MakeComponent<CInstStreamOscTriangle>, 24710, 24709},
    {"CInstStreamOscTriangleDouble", &MakeComponent<CInstStreamOscTriangleDouble>, 24720, 24719},
    {"CInstStreamOscSine", &MakeComponent<CInstStreamOscSine>, 25320, 25319},
    {"CInstStreamOscSineDouble", &MakeComponent<CInstStreamOscSineDouble>, 25330, 25329},
    {"CInstStreamBiquad", &MakeComponent<CInstStreamBiquad>, 20001, 20000},
    {"CInstStreamBiquadDouble", &MakeComponent<CInstStreamBiquadDouble>, 20010, 20009},
    {"CInstStreamBiquadCoefs", &MakeComponent<CInstStreamBiquadCoefs>, 20886, 20885},
    {"CInstStreamBiquadCoefsDouble", &MakeComponent<CInstStreamBiquadCoefsDouble>, 20898, 20897},
    {"CInstStreamDelay", &MakeComponent<CInstStreamDelay>, 21229, 21228},
    {"CInstStreamDelayDouble", &MakeComponent<CInstStreamDelayDouble>, 21235, 21234},
    {"CInstStreamCounter", &MakeComponent<CInstStreamCounter>, 24667, 24666},
    {"CInstStreamCounterDouble", &MakeComponent<CInstStreamCounterDouble>, 24671, 24670},
    {"CInstStreamRamp", &MakeComponent<CInstStreamRamp>, 21582, 21581},
    {"CInstStreamEnvelope", &MakeComponent<CInstStreamEnvelope>, 24687, 24686},
    {"CInstStreamGlide", &MakeComponent<CInstStreamGlide>, 22245, 22246},
    {"CInstStreamDezip", &MakeComponent<CInstStreamDezip>, 21209, 21208},
    {"CInstStreamRound", &MakeComponent<CInstStreamRound>, 0, 0},
    {"CInstStreamRoundDouble", &MakeComponent<CInstStreamRoundDouble>, 0, 0},
    {"CInstStreamSin1", &MakeComponent<CInstStreamSin1>, 21538, 21537},
    {"CInstStreamCos1", &MakeComponent<CInstStreamCos1>, 21542, 21541},
    {"CInstStreamTan1", &MakeComponent<CInstStreamTan1>, 21546, 21545},
    {"CInstStreamSin1Double", &MakeComponent<CInstStreamSin1Double>, 21540, 21539},
    {"CInstStreamCos1Double", &MakeComponent<CInstStreamCos1Double>, 21544, 21543},
    {"CInstStreamTan1Double", &MakeComponent<CInstStreamTan1Double>, 21548, 21547},
    {"CInstStreamPitchToFreq", &MakeComponent<CInstStreamPitchToFreq>, 24691, 24690},
    {"CInstStreamPitchToFreqDouble", &MakeComponent<CInstStreamPitchToFreqDouble>, 24693, 24692},
    {"CInstStreamTableRead", &MakeComponent<CInstStreamTableRead>, 24962, 24963},
    {"CInstStreamWaveRead", &MakeComponent<CInstStreamWaveRead>, 24938, 24939},
    {"CInstStreamWaveReadHop", &MakeComponent<CInstStreamWaveReadHop>, 24990, 24991},
    {"CInstStreamWaveArrayRead", &MakeComponent<CInstStreamWaveArrayRead>, 24928, 24929},
    {"CInstStreamWaveWriteMono", &MakeComponent<CInstStreamWaveWriteMono>, 24946, 24947},
    {"CInstStreamWaveWriteStereo", &MakeComponent<CInstStreamWaveWriteStereo>, 24953, 24954},
    {"CInstSignalAnalyser", &MakeComponent<CInstSignalAnalyser>, 25123, 25122},
    {"CInstStreamCode", &MakeComponent<CInstStreamCode>, 0, 0},
    {"CInstStreamTempo", &MakeComponent<CInstStreamTempo>, 25660, 25661},
    {"CInstStreamTempoDouble", &MakeComponent<CInstStreamTempoDouble>, 25665, 25666},
    {"CInstStreamPPQPos", &MakeComponent<CInstStreamPPQPos>, 24732, 24730},
    {"CInstStreamPPQPosDouble", &MakeComponent<CInstStreamPPQPosDouble>, 24739, 24737},
    {"CInstStreamBarStartPos", &MakeComponent<CInstStreamBarStartPos>, 20865, 20866},
    {"CInstStreamBarStartPosDouble", &MakeComponent<CInstStreamBarStartPosDouble>, 20869, 20870},
    {"CInstStreamTimeSignature", &MakeComponent<CInstStreamTimeSignature>, 25642, 25641},
    {"CInstStreamTimeSignatureDouble", &MakeComponent<CInstStreamTimeSignatureDouble>, 25652, 25651},
    {"CInstStreamIsPlaying", &MakeComponent<CInstStreamIsPlaying>, 22619, 22620},
    {"CInstStreamSamplePos", &MakeComponent<CInstStreamSamplePos>, 25135, 25134},
    {"CInstStreamSamplePosDouble", &MakeComponent<CInstStreamSamplePosDouble>, 25140, 25139},
    {"CInstStreamMidiAftertouch", &MakeComponent<CInstStreamMidiAftertouch>, 23401, 23402},
    {"CInstStreamMidiCC", &MakeComponent<CInstStreamMidiCC>, 23380, 23381},
    {"CInstStreamMidiPitchBend", &MakeComponent<CInstStreamMidiPitchBend>, 23411, 23412},
    {"CInstStreamToFloat", &MakeComponent<CInstStreamToFloat>, 23503, 23502},
    {"CInstStreamToFloatArray", &MakeComponent<CInstStreamToFloatArray>, 0, 0},
    {"CInstStreamFloatArrayRead", &MakeComponent<CInstStreamFloatArrayRead>, 22371, 22370},
    {"CInstStreamAsioIn", &MakeComponent<CInstStreamAsioIn>, 21248, 21249},
    {"CInstStreamAsioOut", &MakeComponent<CInstStreamAsioOut>, 21251, 21252},
    {"CInstStreamDirectSoundIn", &MakeComponent<CInstStreamDirectSoundIn>, 21255, 21256},
    {"CInstStreamDirectSoundOut", &MakeComponent<CInstStreamDirectSoundOut>, 21258, 21259},
};

// Both lengths are deduced from the arguments, so the size of the result follows the tables and no
// count has to be kept by hand. The first parameter is a reference to an array because a plain
// array parameter would decay to a pointer and lose its length.
template <std::size_t Written, std::size_t Text>
constexpr std::array<ComponentClassFactory, Written + Text> Join(const ComponentClassFactory (&written)[Written],
                                                                 const std::array<ComponentClassFactory, Text>& text) {
    // The braces give each entry a defined value before the loops assign it, which keeps the
    // function usable in constant evaluation. The element type must stay default constructible and
    // assignable at compile time for this to build; the two loops together overwrite every entry,
    // so no default one remains.
    std::array<ComponentClassFactory, Written + Text> classes{};
    // The written classes keep their table order and take the front, indexes 0 to 69 for the
    // present 70 rows.
    for (std::size_t i = 0; i < Written; ++i) classes[i] = written[i];
    // The offset continues right behind the written classes: with 70 of them, text row 0 lands at
    // index 70 and the last of the 11 text rows at index 80, the end of the array.
    for (std::size_t i = 0; i < Text; ++i) classes[Written + i] = text[i];
    return classes;
}

// Being constexpr, the list is complete before any dynamic initialiser runs, so code that reads it
// during static initialisation in another source file sees it filled. The index sequence runs from
// 0 to 10 for the 11 text rows and grows with the table, so a new text primitive needs only its
// row. An expression in Join or in a row that is not a constant stops the build here.
constexpr auto kClasses =
    Join(kWrittenClasses, TextPrimitiveClasses(std::make_index_sequence<std::size(kTextPrimitives)>()));

}  // namespace

// The span only views the table, which lives as long as the program, so a caller may keep it or
// pointers to its rows without owning or copying anything. The rows come in table order.
std::span<const StreamTextPrimitive> StreamTextPrimitives() { return kTextPrimitives; }

// Searches the rows in order and returns a pointer into the constant table, which the caller must
// not free. Id 1140, for example, gives the row of CInstStreamSelectDouble, while 1141 belongs to
// no row and gives null, so a caller has to allow for null unless its id is known to come from the
// table.
const StreamTextPrimitive* FindStreamTextPrimitive(int typeId) {
    // The loop variable must be a reference: with a copy, the returned address would point at a
    // local that is gone after the return. The first match wins, so ids must stay unique in the
    // table; a second row with the same id could never be found here.
    for (const StreamTextPrimitive& row : kTextPrimitives)
        if (row.typeId == typeId) return &row;
    // Null says only that the id has no text row; it tells nothing about the classes in
    // kWrittenClasses, which are not searched.
    return nullptr;
}

// Views the joined list of 81 entries, the written classes first and the text primitives after
// them. Inserting a written class shifts the index of each entry behind it, so an entry is better
// identified by its class name than by its position.
std::span<const ComponentClassFactory> StreamClasses() { return kClasses; }
