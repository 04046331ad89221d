/*
 * Holds the symbol descriptions for component types with ids from 303 to 663 as one constant
 * table, and offers it in two ways: as a read-only view of the rows, and as a call that enters
 * them into a symbol table. Each row is plain data, and its steps are built by helpers such as
 * Std, In, Out, Converter and Operator. The work of turning rows into symbols is left to the
 * shared DefineSymbolsFromRows. Ids ascend but have gaps, for instance 303 is followed by 305, so
 * a row's position cannot be worked out from its id.
 */
#include "catalogue/SymbolDefinitionsPart2.h"

#include "catalogue/ConnectorTypes.h"

namespace {

using namespace symbol_steps;
using namespace connector_types;

// Connector order is what stored links address: never reorder, insert or drop an In/Out.
// Each row: id, flags, categories, steps. The class comment names what the factory of the id makes.
const SymbolRow kRows[] = {
    // CInstIntInv
    {303, 1, {19103}, {Converter(kInt, kInt, "Inv", 7)}},
    // CInstFloatInv
    {305, 1, {19103}, {Converter(kFloat, kFloat, "Inv", 7)}},
    // CInstFloatInvert
    {306, 1, {19103}, {Converter(kFloat, kFloat, "1/x", 7)}},
    // CInstStreamCompare
    {318, 3, {19116}, {Operator(kStream, kStream, kStreamBoolean, 0xffffffff, 0xff0000ff, "<")}},
    // CInstStreamCompare
    {319, 3, {19116}, {Operator(kStream, kStream, kStreamBoolean, 0xffffffff, 0xff0000ff, "<=")}},
    // CInstStreamCompare
    {320, 3, {19116}, {Operator(kStream, kStream, kStreamBoolean, 0xffffffff, 0xff0000ff, ">")}},
    // CInstStreamCompare
    {321, 3, {19116}, {Operator(kStream, kStream, kStreamBoolean, 0xffffffff, 0xff0000ff, ">=")}},
    // CInstCounter
    {326, 1, {19115}, {Std(21132), In(1, kTrigger, 21135, 21136), In(2, kTrigger, 21137, 21138), Out(1, kInt, 21139)}},
    // CInstCustomTimer
    {327, 1, {19115}, {Std(25762), In(1, kInt, 25763, 25764), In(2, kTrigger, 25765, 25766),
        In(3, kTrigger, 25767, 25768), Out(1, kTrigger, 25769)}},
    // CInstFloatSlide
    {328, 1, {19106, 19115}, {Std(25384), In(1, kFloat, 25385, 25386), In(2, kInt, 25387, 25388),
        In(3, kFloat, 25389, 25390), In(4, kFloat, 25391, 25392), Out(1, kFloat, 25393)}},
    // CInstShowCursor
    {329, 1, {19108}, {Std(25357), In(1, kBoolean, 25358, 25359), In(2, kBoolean, 25360, 25361)}},
    // CInstMidiOutputSelector
    {330, 1, {19102}, {Std(26360), In(1, kMidi, 26361, 26362)}},
    // CInstMidiVstOutput
    {331, 8, {19100}, {Caption(26352), Body(-1, 0, 9, 2), FilledRect(0, 0, 7, 2, 0xff400000),
        CaptionText(1, 0.1f, 6, 2, 1.375f, 0xffffffff), InputAt(1, kMidi)}},
    // CInstMouseRUp
    {333, 1, {19108}, {Std(25124), In(1, kMouse, 25125, 25126), Out(1, kFloat, 25127), Out(2, kFloat, 25128),
        Out(3, kTrigger, 25129)}},
    // CInstMouseLDoubleClick
    {334, 1, {19108}, {Std(22868), In(1, kMouse, 22869, 22870), Out(1, kFloat, 22871), Out(2, kFloat, 22872),
        Out(3, kTrigger, 22873)}},
    // CInstMouseRDoubleClick
    {335, 1, {19108}, {Std(24916), In(1, kMouse, 24917, 24918), Out(1, kFloat, 24919), Out(2, kFloat, 24920),
        Out(3, kTrigger, 24921)}},
    // CInstIntArray
    {336, 1, {19113}, {Std(20213), In(1, kInt, 20235, 20236), In(2, kInt, 20244, 20245), In(3, kTrigger, 20246, 20247),
        In(4, kTrigger, 20248, 20249), In(5, kIntArray, 20250, 20251), In(6, kTrigger, 20237, 20238),
        In(7, kTrigger, 20239, 20240), Out(1, kIntArray, 20241), Out(2, kTrigger, 20242), Out(3, kInt, 20243)}},
    // CInstIntGetAt
    {337, 1, {19113}, {Std(22180), In(1, kIntArray, 22182, 22183), In(2, kInt, 22184, 22185),
        In(3, kTrigger, 22186, 22187), Out(1, kInt, 22188), Out(2, kTrigger, 22189)}},
    // CInstStringArray
    {338, 1, {19104, 19113}, {Std(20214), In(1, kString, 20252, 20253), In(2, kInt, 20261, 20262),
        In(3, kTrigger, 20263, 20264), In(4, kTrigger, 20265, 20266), In(5, kStringArray, 20267, 20268),
        In(6, kTrigger, 20254, 20255), In(7, kTrigger, 20256, 20257), Out(1, kStringArray, 20258),
        Out(2, kTrigger, 20259), Out(3, kInt, 20260)}},
    // CInstMidiBuffer
    {339, 3, {19120}, {Std(20607), In(1, kMidi, 20608, 20609), In(2, kTrigger, 20610, 20611),
        In(3, kTrigger, 20612, 20613), Out(1, kMidi, 20614), Out(2, kTrigger, 20615)}},
    // CInstWaveLoad
    {340, 1, {19119}, {Std(26071), In(1, kString, 26072, 26073), In(2, kTrigger, 26074, 26075),
        In(3, kTrigger, 26076, 26077), In(4, kInt, 26078, 26079), Out(1, kMem), Out(2, kInt, 26080),
        Out(3, kInt, 26081), Out(4, kInt, 26082), Out(5, kInt, 26083)}},
    // CInstStreamCounter
    {343, 1, {19115}, {Std(24668), In(1, kTrigger, 24669), Out(1, kStream)}},
    // CInstMemCreate
    {344, 1, {19119}, {Std(23307), In(1, kInt, 23308, 23309), In(2, kTrigger, 23310, 23311),
        In(3, kTrigger, 23312, 23313), In(4, kBoolean, 23314, 23315), Out(1, kMem)}},
    // CInstStreamWaveWriteStereo
    {345, 1, {19119, 19106}, {Std(24955), In(1, kMem, 24956), In(2, kStream, 24957), In(3, kStream, 24958),
        In(4, kStream, 24959), Out(1, kStream, 24960), Out(2, kStream, 24961)}},
    // CInstMemGetAt
    {346, 1, {19113, 19119}, {Std(22190), In(1, kMemArray, 22192), In(2, kInt, 22193), In(3, kTrigger, 22194, 22195),
        Out(1, kMem, 22196), Out(2, kTrigger, 22197)}},
    // CInstMemStereoToFloatArray
    {347, 1, {19114, 19113, 19119}, {Std(23461), In(1, kMem, 23462), In(2, kInt, 23463, 23464),
        Out(1, kFloatArray, 23465), Out(2, kFloatArray, 23466), Out(3, kFloatArray, 23467), Out(4, kFloatArray, 23468),
        Out(5, kInt, 23469)}},
    // CInstFloatGetAt
    {348, 1, {19113}, {Std(22198), In(1, kFloatArray, 22200, 22201), In(2, kInt, 22202, 22203),
        In(3, kTrigger, 22204, 22205), Out(1, kFloat, 22206), Out(2, kTrigger, 22207)}},
    // CInstFloatArray
    {350, 1, {19113}, {Std(20271), In(1, kFloat, 20272, 20273), In(2, kInt, 20274, 20275),
        In(3, kTrigger, 20276, 20277), In(4, kTrigger, 20278, 20279), In(5, kFloatArray, 20280, 20281),
        In(6, kTrigger, 20282, 20283), In(7, kTrigger, 20284, 20285), Out(1, kFloatArray, 20286),
        Out(2, kTrigger, 20287), Out(3, kInt, 20288)}},
    // CInstStreamWaveWriteMono
    {355, 1, {19119, 19106}, {Std(24948), In(1, kMem, 24949), In(2, kStream, 24950), In(3, kStream, 24951),
        Out(1, kStream, 24952)}},
    // CInstBiquadFreq
    {356, 1, {19106, 19113}, {Std(20454), In(1, kFloat, 20455, 20456), In(2, kFloat, 20457, 20458),
        In(3, kFloat, 20459, 20460), In(4, kFloat, 20461, 20462), In(5, kFloat, 20463, 20464),
        In(6, kFloat, 20465, 20466), In(7, kFloat, 20467, 20468), In(8, kFloat, 20469, 20470),
        In(9, kInt, 20471, 20472), In(10, kFloat, 20473, 20474), In(11, kBoolean, 20475, 20476),
        In(12, kBoolean, 20477, 20478), Out(1, kFloatArray, 20479, 20480)}},
    // CInstBiquadPhase
    {357, 1, {19106, 19113}, {Std(20483), In(1, kFloat, 20484, 20485), In(2, kFloat, 20486, 20487),
        In(3, kFloat, 20488, 20489), In(4, kFloat, 20490, 20491), In(5, kFloat, 20492, 20493),
        In(6, kFloat, 20494, 20495), In(7, kFloat, 20496, 20497), In(8, kFloat, 20498, 20499),
        In(9, kInt, 20500, 20501), In(10, kFloat, 20502, 20503), In(11, kBoolean, 20504, 20505),
        Out(1, kFloatArray, 20506, 20507)}},
    // CInstMemArrayGetAt
    {361, 16, {19114, 19113, 19119}, {Std(22209), In(1, kMemArray, 22210), In(2, kInt, 22211), Out(1, kMem, 22212)}},
    // CInstMemToMemArray
    {362, 16, {19119, 19113}, {Std(23012), In(1, kMem, 23013), In(2, kInt, 23014), Out(1, kMemArray, 23015)}},
    // CInstWaveFileArray
    {364, 1, {19119, 19113}, {Std(26047), In(1, kInt, 26048, 26049), In(2, kTrigger, 26050, 26051),
        In(3, kTrigger, 26052, 26053), In(4, kInt, 26054, 26055), In(5, kString, 26056, 26057),
        In(6, kTrigger, 26058, 26059), In(7, kBoolean, 26060, 26061), In(8, kTrigger, 26062, 26063),
        In(9, kBoolean, 26064, 26065), Out(1, kMemArray), Out(2, kIntArray, 26066), Out(3, kIntArray, 26067),
        Out(4, kInt, 26068)}},
    // CInstMidiToVoices
    {365, 3, {19120}, {Std(23032), In(1, kMidi, 23033), In(2, kInt, 23034, 23039), In(3, kBoolean, 23040, 23041),
        In(4, kBoolean, 23042, 23043), In(5, kBoolean, 23044, 23045), In(6, kBoolean, 23046, 23035),
        In(7, kBoolean, 23036, 23037), Out(1, kVoices, 23038)}},
    // CInstMidiChannelFilter
    {367, 16, {19120}, {Std(21739), In(1, kMidi, 21740), In(2, kInt, 21741, 21742), Out(1, kMidi, 21743)}},
    // CInstDrawBitmapRC
    {372, 1, {19108}, {Std(21402), In(1, kView), In(2, kArea, 21403, 21404), In(3, kBitmap, 21405, 21406),
        In(4, kColourMatrix, 21407, 21408), Out(1, kView)}},
    // CInstColorMatrix
    {373, 1, {19107}, {Std(23056), In(1, kString, 23057, 23059), In(2, kTrigger, 23063, 23064), Out(1, kColourMatrix),
        Out(2, kBoolean, 23065)}},
    // CInstColorMatrixSet
    {374, 1, {19108}, {Std(25244), In(1, kColourMatrix, 25245), In(2, kInt, 25246, 25247), In(3, kInt, 25248, 25249),
        In(4, kFloat, 25250, 25251), Out(1, kColourMatrix, 25252)}},
    // CInstGetPixel
    {375, 1, {19107}, {Std(22214), In(1, kBitmap, 22215), In(2, kInt, 22216, 22217), In(3, kInt, 22218, 22219),
        In(4, kTrigger, 22220, 22221), Out(1, kColour, 22222)}},
    // CInstSetPixel
    {376, 1, {19107}, {Std(25270), In(1, kBitmap, 25271, 25272), In(2, kInt, 25273, 25274), In(3, kInt, 25275, 25276),
        In(4, kColour, 25277, 25278), In(5, kTrigger, 25279, 25280)}},
    // CInstMemReadByte
    {378, 16, {19119}, {Std(24985), In(1, kMem, 24986), In(2, kInt, 24987), In(3, kTrigger, 24988),
        Out(1, kInt, 24989)}},
    // CInstMemWriteByte
    {380, 16, {19119}, {Std(26238), In(1, kMem, 26239), In(2, kInt, 26240), In(3, kInt, 26241),
        In(4, kTrigger, 26242)}},
    // CInstFontAttributes
    {381, 1, {19108}, {Std(22074), In(1, kFont, 22075), Out(1, kString, 22076, 22077), Out(2, kFloat, 22078, 22079),
        Out(3, kString, 22080, 22081)}},
    // CInstPenAttributes
    {382, 1, {19108}, {Std(24696), In(1, kPen, 24697), Out(1, kColour, 24698, 24699), Out(2, kFloat, 24700, 24701),
        Out(3, kString, 24702, 24703)}},
    // CInstStringFormatAttributes
    {383, 1, {19108}, {Std(25304), In(1, kStringFormat, 25305), Out(1, kString, 25306, 25307),
        Out(2, kString, 25308, 25309), Out(3, kString, 25310, 25311)}},
    // CInstModuleGuiSupersed
    {400, 8, {19101}, {Std(24789), In(1, kView, 24790), In(2, kFloat, 24791, 24792), In(3, kFloat, 24793, 24794),
        In(4, kBoolean, 24795, 24796), Out(1, kView), Out(2, kFloat, 24797), Out(3, kFloat, 24798)}},
    // CInstWirelessOut
    {401, 3, {19101}, {Sink(kTemplate, "Link")}},
    // CInstWirelessIn
    {402, 3, {19101}, {Source(kTemplate, "Link")}},
    // CInstColor
    {403, 1, {19108}, {Std(20920), In(1, kColour, 20921), Out(1, kColour, 20922), Body(-1, 0, 5, 4)}},
    // CInstLowLevel
    {405, 10, {19101}, {Std(20587)}},
    // CInstAllEdit
    {406, 3, {19117}, {EditArea(kBoolean, kBoolean, 0xff006000, "Boolean", 10)}},
    // CInstFormatString
    {407, 1, {19108}, {Std(22110), In(1, kString, 22111, 22112), In(2, kString, 22113, 22114), Out(1, kString, 22115)}},
    // CInstIndexSelector
    {408, 1, {19105}, {Std(22544), In(1, kString, 22545, 22546), In(2, kBoolean, 22547, 22548),
        In(3, kString, 22549, 22550), Out(1, kInt, 22551), Out(2, kString, 22552)}},
    // CInstPresetFloatArray
    {409, 1, {19111, 19113}, {Std(20333), In(1, kPreset, 20334), In(2, kInt, 20335, 20336), In(3, kInt, 20337, 20338),
        In(4, kFloat, 20339, 20340), In(5, kString, 20341, 20342), In(6, kString, 20343, 20344),
        In(7, kString, 20345, 20346), In(8, kBoolean, 20347, 20348), In(9, kBoolean, 20349, 20350),
        In(10, kFloat, 20351, 20352), In(11, kFloatArray, 20353, 20354), In(12, kTrigger, 20355, 20356),
        In(13, kBoolean, 20357, 20358), In(14, kFloat, 20359, 20360), Out(1, kFloatArray, 20361), Out(2, kFloat, 20362),
        Out(3, kInt, 20363), Out(4, kTrigger, 20364), Out(5, kTrigger, 20365)}},
    // CInstFloatMaths
    {410, 1, {19103}, {Converter(kFloat, kFloat, "Sin", 7)}},
    // CInstFloatMaths
    {411, 1, {19103}, {Converter(kFloat, kFloat, "Cos", 7)}},
    // CInstFloatMaths
    {412, 1, {19103}, {Converter(kFloat, kFloat, "Tan", 7)}},
    // CInstFloatMaths
    {413, 1, {19103}, {Converter(kFloat, kFloat, "Asin", 7)}},
    // CInstFloatMaths
    {414, 1, {19103}, {Converter(kFloat, kFloat, "Acos", 7)}},
    // CInstFloatMaths
    {415, 1, {19103}, {Converter(kFloat, kFloat, "Atan", 7)}},
    // CInstFloatMaths
    {416, 1, {19103}, {Converter(kFloat, kFloat, "Sinh", 7)}},
    // CInstFloatMaths
    {417, 1, {19103}, {Converter(kFloat, kFloat, "Cosh", 7)}},
    // CInstFloatMaths
    {418, 1, {19103}, {Converter(kFloat, kFloat, "Tanh", 7)}},
    // CInstWirelessOut
    {419, 3, {19101}, {Sink(kTemplate, "Out")}},
    // CInstViewArea
    {420, 1, {19108}, {Std(21172), In(1, kView, 21173, 21174), Out(1, kArea, 21175)}},
    // CInstViewSize
    {421, 1, {19108}, {Std(25374), In(1, kView, 25376, 25377), Out(1, kFloat, 25378), Out(2, kFloat, 25379)}},
    // CInstGridToPixel
    {422, 1, {19108}, {Converter(kFloat, kFloat, "Pixel", 7)}},
    // CInstGridToPixelArea
    {423, 1, {19108}, {Converter(kArea, kArea, "Pixel", 7)}},
    // CInstPixelToGrid
    {424, 1, {19108}, {Converter(kFloat, kFloat, "Grid", 7)}},
    // CInstPixelToGridArea
    {425, 1, {19108}, {Converter(kArea, kArea, "Grid", 7)}},
    // CInstMouseCapture
    {426, 8, {19108}, {Std(21122), In(1, kMouse, 21123, 21124), In(2, kTrigger, 21125, 21126),
        In(3, kTrigger, 21127, 21128), Out(1, kMouse, 21129)}},
    // CInstDrawClip
    {428, 1, {19108}, {Std(20859), In(1, kView, 20860), In(2, kArea, 20861, 20862), In(3, kInt, 20863, 20864),
        Out(1, kView)}},
    // No factory
    {429, 1, {19108}, {Std(22906), Out(1, kBoolean, 22907)}},
    // No factory
    {430, 1, {19108}, {Std(25059), Out(1, kBoolean, 25060)}},
    // CInstAsciiToString
    {431, 1, {19104}, {Converter(kInt, kString, "Ascii", 7)}},
    // CInstStringToAscii
    {432, 1, {19114, 19104}, {Converter(kString, kInt, "Ascii", 7)}},
    // CInstStringSubStr
    {433, 1, {19104}, {Std(21664), In(1, kString, 21666), In(2, kInt, 21667, 21668), In(3, kInt, 21669, 21670),
        Out(1, kString)}},
    // CInstStringFind
    {435, 1, {19104}, {Std(21755), In(1, kString, 21757), In(2, kString, 21758, 21759), In(3, kBoolean, 21760, 21761),
        In(4, kBoolean, 21762, 21763), Out(1, kInt, 21764)}},
    // CInstStringSplit
    {436, 1, {19104}, {Std(25411), In(1, kString, 25413), In(2, kInt, 25414, 25415), Out(1, kString, 25416),
        Out(2, kString, 25417)}},
    // CInstStringReplace
    {437, 1, {19104}, {Std(25034), In(1, kString, 25035), In(2, kInt, 25036, 25037), In(3, kString, 25038, 25039),
        Out(1, kString)}},
    // CInstStringToStringArray
    {438, 1, {19114, 19104, 19113}, {PlainBar(kString, kStringArray, "S2SA")}},
    // CInstBooleanAnd
    {439, 1, {19116}, {Operator(kBoolean, kBoolean, kBoolean, 0xff006000, 0xffffffff, "&&")}},
    // CInstBooleanOr
    {440, 1, {19116}, {Operator(kBoolean, kBoolean, kBoolean, 0xff006000, 0xffffffff, "Or")}},
    // CInstStringArrayToString
    {441, 1, {19104, 19113}, {PlainBar(kStringArray, kString, "SA2S")}},
    // CInstSystemFonts
    {445, 1, {19109}, {Std(22097), In(1, kTrigger, 22098, 22099), Out(1, kStringArray, 22100)}},
    // CInstFillLinearGradRect
    {446, 1, {19108}, {Std(22892), In(1, kView, 22893), In(2, kArea, 22894, 22896), In(3, kString, 22897, 22898),
        In(4, kColour, 22899, 22900), In(5, kColour, 22901, 22902), In(6, kFloat, 22903, 22895), Out(1, kView)}},
    // CInstFillRadialGradRect
    {447, 1, {19108}, {Std(25589), In(1, kView, 25590), In(2, kArea, 25591), In(3, kString, 25598, 25599),
        In(4, kColour, 25600, 25601), In(5, kColour, 25602, 25603), In(6, kFloat, 25604, 25605),
        In(7, kFloat, 25592, 25593), In(8, kFloat, 25594, 25595), In(9, kFloat, 25596, 25597), Out(1, kView)}},
    // CInstMemToMipmap
    {448, 16, {19119, 19113}, {Std(23470), In(1, kMem, 23471), In(2, kInt, 23472, 23476), In(3, kFloat, 23477, 23478),
        In(4, kFloat, 23479, 23480), In(5, kInt, 23481, 23482), In(6, kBoolean, 23483, 23473), Out(1, kMemArray, 23474),
        Out(2, kInt, 23475)}},
    // CInstFloatArrayHistory
    {449, 1, {19113}, {Std(21795), In(1, kInt, 21796, 21797), In(2, kFloat, 21798, 21799),
        In(3, kTrigger, 21800, 21801), In(4, kBoolean, 21802, 21803), Out(1, kFloatArray)}},
    // CInstStreamWaveRead
    {451, 1, {19119, 19106}, {Std(24940), In(1, kMem, 24941), In(2, kStream, 24942, 24943), Out(1, kStream, 24944),
        Out(2, kStream, 24945)}},
    // CInstVSTDelayCompensation
    {453, 3, {19121}, {Std(21008), In(1, kInt, 21009, 21010)}},
    // CInstFloatArrayShift
    {454, 3, {19113}, {Std(25349), In(1, kFloatArray, 25350, 25351), In(2, kInt, 25352, 25353),
        In(3, kTrigger, 25354, 25355), Out(1, kFloatArray, 25356)}},
    // CInstWebURL
    {455, 1, {19109}, {Std(25724), In(1, kString, 25727, 25728), In(2, kTrigger, 25729, 25730)}},
    // CInstPluginFolder
    {456, 3, {19109}, {Std(22106), In(1, kString, 22107, 22108), Out(1, kString, 22109)}},
    // CInstFloatArrayToFloatMem
    {457, 1, {19114, 19113, 19119}, {Std(20114), In(1, kFloatArray, 20115, 20116), Out(1, kMem, 20117)}},
    // CInstIntArrayToFloatMem
    {458, 1, {19114, 19113, 19119}, {Std(20120), In(1, kIntArray, 20121, 20122), Out(1, kMem, 20123)}},
    // CInstTicker25
    {459, 1, {19115}, {Std(25738), Out(1, kTrigger, 25739, 25740)}},
    // CInstTicker10
    {460, 1, {19115}, {Std(25733), Out(1, kTrigger, 25734, 25735)}},
    // CInstStreamPPQPos
    {467, 3, {19121}, {Std(24729), Out(1, kStream, 24733, 24734)}},
    // CInstStreamBarStartPos
    {468, 3, {19121}, {Std(20867), Out(1, kStream, 20868)}},
    // CInstStreamTimeSignature
    {469, 3, {19121}, {Std(25643), Out(1, kStream, 25648), Out(2, kStream, 25649)}},
    // CInstStreamTempo
    {470, 3, {19121}, {Std(25663), Out(1, kStream, 25664)}},
    // CInstSampleRate
    {472, 3, {19102, 19121}, {Std(25147), Out(1, kFloat, 25148)}},
    // CInstOfflineMode
    {473, 3, {19121}, {Std(23517), Out(1, kBoolean, 23518)}},
    // CInstTempo
    {474, 3, {19121}, {Std(25694), Out(1, kFloat, 25695)}},
    // CInstIsPlayingBool
    {475, 3, {19121}, {Std(24680), Out(1, kBoolean, 24681), Out(2, kValue, 24682), Out(3, kTrigger, 24685)}},
    // CInstVSTEditorOpen
    {476, 3, {19121}, {Std(21785), Out(1, kBoolean, 21786)}},
    // CInstRedrawsSuspended
    {477, 18, {19108}, {Std(23808), Out(1, kBoolean, 23809)}},
    // CInstRedrawLimiter
    {478, 3, {19115}, {Converter(kTrigger, kTrigger, "Limit", 7)}},
    // CInstStreamEnvelope
    {481, 3, {19106}, {Std(21631), In(1, kStreamBoolean, 21632, 21633), In(2, kBoolean, 21634, 21635),
        Out(1, kStream, 21636), Out(2, kStreamBoolean, 21637)}},
    // CInstFloatRand
    {483, 1, {19103}, {Std(24910), In(1, kTrigger, 24911, 24912), In(2, kInt, 24913, 24914), Out(1, kInt, 24915)}},
    // CInstSystemTime
    {484, 1, {19109}, {Std(25751), In(1, kTrigger, 25752, 25753), Out(1, kInt, 25754), Out(2, kInt, 25755),
        Out(3, kInt, 25756), Out(4, kInt, 25757), Out(5, kInt, 25758), Out(6, kInt, 25759), Out(7, kInt, 25760),
        Out(8, kInt, 25761)}},
    // CInstFullScreen
    {485, 1, {19109}, {Std(22144), In(1, kTrigger, 22145, 22146)}},
    // CInstVoiceFilterLayer
    {488, 16, {19120}, {Std(22855), In(1, kVoices, 22856), In(2, kIntArray, 22857, 22860),
        In(3, kIntArray, 22861, 22862), In(4, kIntArray, 22863, 22864), In(5, kIntArray, 22865, 22866),
        In(6, kIntArray, 22867, 22858), Out(1, kVoices, 22859)}},
    // CInstSFZ
    {489, 1, {19109, 19118, 19119}, {Std(25364), In(1, kString, 25367), In(2, kTrigger, 25368, 25369),
        Out(1, kInt, 25370), Out(2, kBus, 25371)}},
    // CInstIntArrayToIntMem
    {490, 1, {19114, 19113, 19119}, {Std(20126), In(1, kIntArray, 20127, 20128), Out(1, kMem, 20129)}},
    // CInstMidiToMultiVoice
    {492, 3, {19120}, {Std(23617), In(1, kMidi, 23618), In(2, kInt, 23619, 23630), In(3, kIntArray, 23633, 23634),
        In(4, kIntArray, 23635, 23636), In(5, kIntArray, 23637, 23638), In(6, kIntArray, 23639, 23620),
        In(7, kBoolean, 23621, 23622), In(8, kBoolean, 23623, 23624), In(9, kBoolean, 23625, 23626),
        In(10, kBoolean, 23627, 23628), In(11, kBoolean, 23629, 23631), Out(1, kVoices, 23632)}},
    // CInstStringArrayFind
    {493, 1, {19104, 19113}, {Std(21765), In(1, kStringArray, 21767), In(2, kString, 21768, 21769),
        In(3, kBoolean, 21770, 21771), In(4, kBoolean, 21772, 21773), Out(1, kInt, 21774)}},
    // CInstStringArraySplit
    {494, 1, {19104, 19113}, {Std(25418), In(1, kStringArray, 25420), In(2, kInt, 25421, 25422),
        Out(1, kStringArray, 25423), Out(2, kStringArray, 25424)}},
    // CInstTimeSignature
    {495, 3, {19121}, {Std(25772), Out(1, kFloat, 25773), Out(2, kFloat, 25774)}},
    // CInstMouseOver
    {499, 1, {19108}, {Std(23590), In(1, kMouse, 23591), In(2, kArea, 23592), Out(1, kBoolean, 23593)}},
    // CInstClearAudio
    {501, 1, {19102}, {Std(20823), In(1, kTrigger, 20826, 20827)}},
    // CInstMidiSysexToString
    {505, 3, {19120}, {Std(25618), In(1, kMidi, 25619, 25620), Out(1, kString, 25621), Out(2, kTrigger, 25622)}},
    // CInstMidiStringToSysex
    {506, 3, {19120}, {Std(25583), In(1, kString, 25584, 25585), In(2, kTrigger, 25586, 25587), Out(1, kMidi, 25588)}},
    // CInstIntAnd
    {507, 1, {19103}, {Operator(kInt, kInt, kInt, 0xff006000, 0xffffffff, "&&")}},
    // CInstIntShiftLeft
    {508, 1, {19103}, {Operator(kInt, kInt, kInt, 0xff006000, 0xffffffff, "<<")}},
    // CInstIntShiftRight
    {509, 1, {19103}, {Operator(kInt, kInt, kInt, 0xff006000, 0xffffffff, ">>")}},
    // CInstIntToHex
    {510, 1, {19114}, {Converter(kInt, kString, "Hex", 7)}},
    // CInstHexToInt
    {511, 1, {19114}, {Converter(kString, kInt, "Dec", 7)}},
    // CInstMidiInSelect
    {512, 3, {19102}, {Std(23611), In(1, kInt, 23612, 23613), Out(1, kMidi, 23614), Out(2, kInt, 23615),
        Out(3, kTrigger, 23616)}},
    // CInstMidiOutSelect
    {513, 3, {19102}, {Std(23450), In(1, kMidi, 23451, 23452), In(2, kInt, 23453, 23454), Out(1, kInt, 23455),
        Out(2, kTrigger, 23456)}},
    // CInstMidiInDevices
    {514, 1, {19102}, {Std(22540), Out(1, kInt, 22541), Out(2, kStringArray, 22542), Out(3, kIntArray, 22543)}},
    // CInstMidiOutDevices
    {515, 1, {19102}, {Std(23350), Out(1, kInt, 23351), Out(2, kStringArray, 23352), Out(3, kIntArray, 23353)}},
    // CInstStreamToDouble
    {520, 1, {19114}, {PlainBar(kStream, kStreamDouble, "ToDouble")}},
    // CInstStreamDoubleToStream
    {521, 1, {19114}, {PlainBar(kStreamDouble, kStream, "ToStream")}},
    // CInstStreamMathDouble
    {522, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "Add")}},
    // CInstStreamRoundDouble
    {523, 1, {19103}, {Converter(kStreamDouble, kStreamDouble, "Round", 8)}},
    // CInstStreamMathDouble
    {524, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "Sub")}},
    // CInstStreamMathDouble
    {525, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "Mult")}},
    // CInstFloatArrayResample
    {529, 1, {19113}, {Std(25040), In(1, kFloatArray, 25041), In(2, kInt, 25042, 25043), In(3, kInt, 25044, 25045),
        In(4, kBoolean, 25046, 25047), Out(1, kFloatArray)}},
    // CInstMAC
    {530, 1, {19109}, {Std(23016), In(1, kTrigger, 23019), Out(1, kString, 23020)}},
    // CInstHDSerial
    {531, 1, {19109}, {Std(22421), In(1, kTrigger, 22424), Out(1, kString, 22425)}},
    // CInstStreamWaveReadHop
    {532, 1, {19119, 19106}, {Std(24992), In(1, kMem, 24993), In(2, kStream, 24994, 24995), In(3, kInt, 24996, 24997),
        Out(1, kStream, 24998), Out(2, kStream, 24999)}},
    // CInstStreamGlide
    {533, 1, {19106}, {Std(22247), In(1, kStream, 22248), In(2, kStream, 22249, 22250), Out(1, kStream, 22251)}},
    // CInstStreamDezip
    {535, 3, {19106}, {Std(21210), In(1, kStream, 21211), In(2, kFloat, 21212, 21213), Out(1, kStream, 21214)}},
    // CInstPresetString
    {536, 1, {19111}, {Std(24767), In(1, kPreset, 24768), In(2, kString, 24769, 24770), In(3, kString, 24771, 24772),
        In(4, kString, 24773, 24774), In(5, kFloat, 24775, 24776), In(6, kBoolean, 24777, 24778),
        Out(1, kString, 24779), Out(2, kTrigger, 24780), Out(3, kTrigger, 24781)}},
    // CInstMemArraySetAt
    {537, 1, {19114, 19113, 19119}, {Std(25253), In(1, kInt, 25254, 25255), In(2, kTrigger, 25262, 25263),
        In(3, kTrigger, 25264, 25265), In(4, kInt, 25266, 25267), In(5, kMem, 25268, 25269),
        In(6, kTrigger, 25256, 25257), In(7, kBoolean, 25258, 25259), Out(1, kMemArray), Out(2, kIntArray, 25260),
        Out(3, kInt, 25261)}},
    // CInstWaveSave
    {539, 1, {19119}, {Std(26086), In(1, kMem, 26087, 26088), In(2, kTrigger, 26089, 26090),
        In(3, kString, 26091, 26092), In(4, kInt, 26093, 26094), In(5, kString, 26095, 26096), Out(1, kTrigger, 26097),
        Out(2, kTrigger, 26098)}},
    // CInstModMatrix
    {541, 16, {19105}, {Caption(23058), Body(-1, 0, 8, 7), InputAt(3, kString, 23062), InputAt(5, kTemplate),
        OutputAt(3, kTemplate)}},
    // CInstSystemFolders
    {544, 1, {19109}, {Std(25625), In(3, kInt, 25626, 25627), Out(1, kString, 25628, 25629),
        Out(2, kString, 25630, 25631), Out(3, kString, 25632, 25633)}},
    // CInstAudioDevices
    {545, 1, {19102}, {Std(26391), Out(1, kInt, 26392), Out(2, kStringArray, 26393)}},
    // CInstAudioSelect
    {546, 1, {19102}, {Std(26394), In(1, kInt, 26397, 26398), Out(1, kInt, 26399)}},
    // CInstFloatArrayMin
    {550, 1, {19113}, {Std(23457), In(1, kFloatArray, 23458), Out(1, kInt, 23459), Out(2, kFloat, 23460)}},
    // CInstAfterDuplicate
    {551, 1, {19115}, {Std(20075), Out(1, kTrigger, 20076, 20077)}},
    // CInstStreamDirectSoundIn
    {552, 1, {19102}, {Std(21257), Out(1, kMono), Out(2, kMono)}},
    // CInstStreamToFloatArray
    {553, 1, {19114, 19113}, {Std(22259), In(1, kMono, 22260, 22261), In(2, kMono, 22262, 22263),
        In(3, kInt, 22264, 22265), In(4, kTrigger, 22266, 22267), Out(1, kFloatArray, 22268),
        Out(2, kFloatArray, 22269)}},
    // CInstStreamToFloatArray
    {554, 1, {19114, 19113}, {Std(22271), In(1, kMono, 22272, 22273), In(2, kMono, 22280, 22281),
        In(3, kMono, 22282, 22283), In(4, kMono, 22284, 22285), In(5, kInt, 22286, 22287),
        In(6, kTrigger, 22274, 22275), Out(1, kFloatArray, 22276), Out(2, kFloatArray, 22277),
        Out(3, kFloatArray, 22278), Out(4, kFloatArray, 22279)}},
    // CInstStreamToFloatArray
    {555, 1, {19114, 19113}, {Std(22289), In(1, kMono, 22290, 22291), In(2, kMono, 22302, 22311),
        In(3, kMono, 22312, 22313), In(4, kMono, 22314, 22315), In(5, kMono, 22316, 22317), In(6, kMono, 22292, 22293),
        In(7, kMono, 22294, 22295), In(8, kMono, 22296, 22297), In(9, kInt, 22298, 22299),
        In(10, kTrigger, 22300, 22301), Out(1, kFloatArray, 22303), Out(2, kFloatArray, 22304),
        Out(3, kFloatArray, 22305), Out(4, kFloatArray, 22306), Out(5, kFloatArray, 22307), Out(6, kFloatArray, 22308),
        Out(7, kFloatArray, 22309), Out(8, kFloatArray, 22310)}},
    // CInstSetSampleRate
    {556, 1, {19102, 19121}, {Std(25283), In(1, kInt, 25284, 25285), In(2, kTrigger, 25286, 25287),
        Out(1, kTrigger, 25288)}},
    // CInstExeZoom
    {557, 1, {19109}, {Std(21653), In(1, kInt, 21656, 21657), In(2, kTrigger, 21658, 21659)}},
    // CInstQuitExe
    {558, 1, {19109}, {Std(21650), In(1, kTrigger, 21651, 21652)}},
    // CInstFloatQueue
    {559, 3, {19113}, {Std(24840), In(1, kFloat, 24841, 24842), In(2, kTrigger, 24843, 24844),
        In(3, kTrigger, 24845, 24846), In(4, kTrigger, 24847, 24848), In(5, kFloatArray, 24849, 24850),
        Out(1, kFloat, 24851, 24852), Out(2, kInt, 24853, 24854), Out(3, kFloatArray, 24855, 24856)}},
    // CInstPhidgets0_16_16
    {564, 1, {19100}, {Std(24196), In(1, kTrigger, 24197, 24198), In(2, kString, 24209, 24220),
        In(3, kBoolean, 24231, 24242), In(4, kBoolean, 24253, 24264), In(5, kBoolean, 24265, 24266),
        In(6, kBoolean, 24199, 24200), In(7, kBoolean, 24201, 24202), In(8, kBoolean, 24203, 24204),
        In(9, kBoolean, 24205, 24206), In(10, kBoolean, 24207, 24208), In(11, kBoolean, 24210, 24211),
        In(12, kBoolean, 24212, 24213), In(13, kBoolean, 24214, 24215), In(14, kBoolean, 24216, 24217),
        In(15, kBoolean, 24218, 24219), In(16, kBoolean, 24221, 24222), In(17, kBoolean, 24223, 24224),
        In(18, kBoolean, 24225, 24226), Out(1, kBoolean, 24227, 24228), Out(3, kBoolean, 24229, 24230),
        Out(4, kBoolean, 24232, 24233), Out(5, kBoolean, 24234, 24235), Out(6, kBoolean, 24236, 24237),
        Out(7, kBoolean, 24238, 24239), Out(8, kBoolean, 24240, 24241), Out(9, kBoolean, 24243, 24244),
        Out(10, kBoolean, 24245, 24246), Out(11, kBoolean, 24247, 24248), Out(12, kBoolean, 24249, 24250),
        Out(13, kBoolean, 24251, 24252), Out(14, kBoolean, 24254, 24255), Out(15, kBoolean, 24256, 24257),
        Out(16, kBoolean, 24258, 24259), Out(17, kBoolean, 24260, 24261), Out(18, kBoolean, 24262, 24263)}},
    // CInstPhidgets0_0_8
    {565, 1, {19100}, {Std(24173), In(1, kTrigger, 24174, 24175), In(2, kString, 24186, 24189),
        In(3, kBoolean, 24190, 24191), In(4, kBoolean, 24192, 24193), In(5, kBoolean, 24194, 24195),
        In(6, kBoolean, 24176, 24177), In(7, kBoolean, 24178, 24179), In(8, kBoolean, 24180, 24181),
        In(9, kBoolean, 24182, 24183), In(10, kBoolean, 24184, 24185), Out(1, kBoolean, 24187, 24188)}},
    // CInstPhidgets0_0_4
    {566, 1, {19100}, {Std(24158), In(1, kTrigger, 24159, 24160), In(2, kString, 24165, 24166),
        In(3, kBoolean, 24167, 24168), In(4, kBoolean, 24169, 24170), In(5, kBoolean, 24171, 24172),
        In(6, kBoolean, 24161, 24162), Out(1, kBoolean, 24163, 24164)}},
    // CInstPhidgets8_8_8LCD
    {567, 1, {19100}, {Std(24630), In(1, kTrigger, 24631, 24632), In(2, kString, 24643, 24646),
        In(3, kString, 24647, 24648), In(4, kInt, 24649, 24650), In(5, kInt, 24651, 24652),
        In(6, kBoolean, 24633, 24634), In(7, kInt, 24635, 24636), In(8, kInt, 24637, 24638), In(9, kInt, 24639, 24640),
        In(10, kString, 24641, 24642), Out(1, kBoolean, 24644, 24645)}},
    // CInstPhidgetsTouch
    {568, 1, {19100}, {Std(24653), In(1, kTrigger, 24654, 24655), In(2, kString, 24658, 24659),
        Out(1, kBoolean, 24660, 24661), Out(2, kBoolean, 24662, 24663), Out(3, kBoolean, 24664, 24665),
        Out(4, kInt, 24656, 24657)}},
    // CInstPhidgetsTemp
    {569, 1, {19100}, {Std(24597), In(1, kTrigger, 24598, 24599), In(2, kString, 24610, 24621),
        In(3, kString, 24624, 24625), In(4, kString, 24626, 24627), In(5, kString, 24628, 24629),
        In(6, kString, 24600, 24601), In(7, kFloat, 24602, 24603), In(8, kFloat, 24604, 24605),
        In(9, kFloat, 24606, 24607), In(10, kFloat, 24608, 24609), Out(1, kBoolean, 24611, 24612),
        Out(2, kFloat, 24613, 24614), Out(3, kFloat, 24615, 24616), Out(4, kFloat, 24617, 24618),
        Out(5, kFloat, 24619, 24620), Out(6, kFloat, 24622, 24623)}},
    // CInstPhidgetsAccel
    {570, 1, {19100}, {Std(23951), In(1, kTrigger, 23952, 23953), In(2, kString, 23962, 23963),
        In(3, kFloat, 23964, 23965), In(4, kFloat, 23966, 23967), In(5, kFloat, 23968, 23969),
        Out(1, kBoolean, 23954, 23955), Out(2, kFloat, 23956, 23957), Out(3, kFloat, 23958, 23959),
        Out(4, kFloat, 23960, 23961)}},
    // CInstPhidgetsIR
    {571, 1, {19100}, {Std(24341), In(1, kTrigger, 24342, 24343), In(2, kString, 24350, 24351),
        In(3, kString, 24352, 24353), In(4, kTrigger, 24354, 24355), Out(1, kBoolean, 24356, 24357),
        Out(2, kString, 24344, 24345), Out(3, kString, 24346, 24347), Out(4, kInt, 24348, 24349)}},
    // CInstStringToStringArray2
    {572, 1, {19104, 19113}, {Std(25491), In(1, kString, 25492, 25493), In(2, kString, 25494, 25495),
        In(3, kInt, 25496, 25497), Out(1, kStringArray, 25498)}},
    // CInstStringArrayToString2
    {573, 1, {19104, 19113}, {Std(20205), In(1, kStringArray, 20206, 20207), In(2, kString, 20208, 20209),
        Out(1, kString, 20210)}},
    // CInstPhidgetsAdvServo
    {574, 1, {19100}, {Std(24441), In(1, kTrigger, 24442, 24444), In(2, kString, 24471, 24482),
        In(3, kInt, 24493, 24498), In(4, kInt, 24499, 24500), In(5, kBoolean, 24501, 24502),
        In(6, kBoolean, 24445, 24448), In(7, kFloat, 24456, 24457), In(8, kFloat, 24460, 24462),
        In(9, kFloat, 24463, 24465), In(10, kFloat, 24468, 24470), In(11, kFloat, 24472, 24473),
        Out(1, kBoolean, 24474, 24475), Out(2, kInt, 24476, 24477), Out(3, kBoolean, 24478, 24479),
        Out(4, kFloat, 24480, 24481), Out(5, kFloat, 24483, 24484), Out(6, kFloat, 24485, 24486),
        Out(7, kFloat, 24487, 24488), Out(8, kFloat, 24489, 24490), Out(9, kFloat, 24491, 24492),
        Out(10, kFloat, 24494, 24495), Out(11, kFloat, 24496, 24497)}},
    // CInstPhidgetsStepper
    {575, 1, {19100}, {Std(24544), In(1, kTrigger, 24545, 24546), In(2, kString, 24557, 24568),
        In(3, kInt, 24579, 24590), In(4, kBoolean, 24593, 24594), In(5, kInt, 24595, 24596),
        In(6, kFloat, 24547, 24548), In(7, kFloat, 24549, 24550), In(8, kFloat, 24551, 24552),
        In(9, kTrigger, 24553, 24554), Out(1, kBoolean, 24555, 24556), Out(2, kInt, 24558, 24559),
        Out(3, kBoolean, 24560, 24561), Out(4, kInt, 24562, 24563), Out(5, kFloat, 24564, 24565),
        Out(6, kFloat, 24566, 24567), Out(7, kFloat, 24569, 24570), Out(8, kFloat, 24571, 24572),
        Out(9, kFloat, 24573, 24574), Out(10, kFloat, 24575, 24576), Out(11, kFloat, 24577, 24578),
        Out(12, kInt, 24580, 24581), Out(13, kInt, 24582, 24583), Out(14, kBoolean, 24584, 24585),
        Out(15, kBoolean, 24586, 24587), Out(16, kBoolean, 24588, 24589), Out(17, kBoolean, 24591, 24592)}},
    // CInstPhidgetsLED
    {576, 1, {19100}, {Std(24358), In(1, kTrigger, 24359, 24360), In(2, kString, 24369, 24370),
        In(3, kInt, 24371, 24372), In(4, kInt, 24373, 24374), In(5, kInt, 24375, 24376), In(6, kInt, 24361, 24362),
        Out(1, kBoolean, 24363, 24364), Out(2, kInt, 24365, 24366), Out(3, kInt, 24367, 24368)}},
    // CInstPhidgetsMotorControl
    {577, 1, {19100}, {Std(24377), In(1, kTrigger, 24378, 24379), In(2, kString, 24390, 24401),
        In(3, kInt, 24412, 24415), In(4, kFloat, 24416, 24417), In(5, kFloat, 24418, 24419),
        In(6, kFloat, 24380, 24381), In(7, kInt, 24382, 24383), In(8, kBoolean, 24384, 24385),
        Out(1, kBoolean, 24386, 24387), Out(2, kInt, 24388, 24389), Out(3, kFloat, 24391, 24392),
        Out(4, kFloat, 24393, 24394), Out(5, kFloat, 24395, 24396), Out(6, kBoolean, 24397, 24398),
        Out(7, kBoolean, 24399, 24400), Out(8, kBoolean, 24402, 24403), Out(9, kBoolean, 24404, 24405),
        Out(10, kInt, 24406, 24407), Out(11, kInt, 24408, 24409), Out(12, kInt, 24410, 24411),
        Out(13, kFloat, 24413, 24414)}},
    // CInstPhidgetsEncoder
    {578, 1, {19100}, {Std(23970), In(1, kTrigger, 23971, 23973), In(2, kString, 23986, 23997),
        In(3, kInt, 24000, 24001), In(4, kBoolean, 24002, 24003), In(5, kInt, 24004, 24005),
        Out(1, kBoolean, 23974, 23976), Out(2, kInt, 23978, 23979), Out(3, kInt, 23980, 23981),
        Out(4, kInt, 23982, 23983), Out(5, kInt, 23984, 23985), Out(6, kInt, 23987, 23988), Out(7, kInt, 23989, 23990),
        Out(8, kBoolean, 23991, 23992), Out(9, kBoolean, 23993, 23994), Out(10, kBoolean, 23995, 23996),
        Out(11, kBoolean, 23998, 23999)}},
    // CInstPhidgetsSpatial
    {579, 1, {19100}, {Std(24503), In(1, kTrigger, 24504, 24505), In(2, kString, 24516, 24527),
        In(3, kInt, 24538, 24539), In(4, kTrigger, 24540, 24541), Out(1, kBoolean, 24542, 24543),
        Out(2, kInt, 24506, 24507), Out(3, kInt, 24508, 24509), Out(4, kInt, 24510, 24511),
        Out(5, kFloat, 24512, 24513), Out(6, kFloat, 24514, 24515), Out(7, kFloat, 24517, 24518),
        Out(8, kFloat, 24519, 24520), Out(9, kFloat, 24521, 24522), Out(10, kFloat, 24523, 24524),
        Out(11, kFloat, 24525, 24526), Out(12, kFloat, 24528, 24529), Out(13, kFloat, 24530, 24531),
        Out(14, kFloat, 24532, 24533), Out(15, kFloat, 24534, 24535), Out(16, kFloat, 24536, 24537)}},
    // CInstPhidgetsRFID
    {580, 1, {19100}, {Std(24420), In(1, kTrigger, 24421, 24422), In(2, kString, 24433, 24434),
        In(3, kBoolean, 24435, 24436), In(4, kBoolean, 24437, 24438), In(5, kBoolean, 24439, 24440),
        In(6, kBoolean, 24423, 24424), Out(1, kBoolean, 24425, 24426), Out(2, kBoolean, 24427, 24428),
        Out(3, kBoolean, 24429, 24430), Out(4, kString, 24431, 24432)}},
    // CInstWiimote
    {583, 1, {19100}, {Std(26112), In(1, kTrigger, 26115, 26116), In(2, kBoolean, 26127, 26138),
        In(3, kBoolean, 26149, 26158), In(4, kBoolean, 26159, 26160), In(5, kBoolean, 26161, 26162),
        In(6, kBoolean, 26117, 26118), Out(1, kBoolean, 26119, 26120), Out(2, kBoolean, 26121, 26122),
        Out(3, kBoolean, 26123, 26124), Out(4, kBoolean, 26125, 26126), Out(5, kBoolean, 26128, 26129),
        Out(6, kBoolean, 26130, 26131), Out(7, kBoolean, 26132, 26133), Out(8, kBoolean, 26134, 26135),
        Out(9, kBoolean, 26136, 26137), Out(10, kBoolean, 26139, 26140), Out(11, kBoolean, 26141, 26142),
        Out(12, kBoolean, 26143, 26144), Out(13, kFloat, 26145, 26146), Out(14, kFloat, 26147, 26148),
        Out(15, kFloat, 26150, 26151), Out(16, kFloat, 26152, 26153), Out(17, kFloat, 26154, 26155),
        Out(18, kInt, 26156, 26157)}},
    // CInstWiimoteIR
    {584, 1, {19100}, {Std(26163), In(1, kInt, 26166, 26167), Out(1, kBoolean, 26178, 26187), OutGroup(2, 3, "Dot1"),
        Out(2, kBoolean, 26188, 26189), Out(3, kFloat, 26190, 26191), Out(4, kFloat, 26192, 26193),
        OutGroup(5, 3, "Dot2"), Out(5, kBoolean, 26168, 26169), Out(6, kFloat, 26170, 26171),
        Out(7, kFloat, 26172, 26173), OutGroup(8, 3, "Dot3"), Out(8, kBoolean, 26174, 26175),
        Out(9, kFloat, 26176, 26177), Out(10, kFloat, 26179, 26180), OutGroup(11, 3, "Dot4"),
        Out(11, kBoolean, 26181, 26182), Out(12, kFloat, 26183, 26184), Out(13, kFloat, 26185, 26186)}},
    // CInstWiiNunchuck
    {585, 1, {19100}, {Std(26196), In(1, kInt, 26197, 26198), Out(1, kBoolean, 26209, 26212),
        Out(2, kBoolean, 26213, 26214), Out(3, kBoolean, 26215, 26216), Out(4, kFloat, 26217, 26218),
        Out(5, kFloat, 26199, 26200), Out(6, kFloat, 26201, 26202), Out(7, kFloat, 26203, 26204),
        Out(8, kFloat, 26205, 26206), Out(9, kFloat, 26207, 26208), Out(10, kFloat, 26210, 26211)}},
    // CInstComPortString
    {586, 1, {19100}, {Std(20961), In(1, kInt, 20962, 20963), In(2, kInt, 20974, 20985), In(3, kInt, 20996, 21003),
        In(4, kInt, 21004, 21005), In(5, kInt, 21006, 21007), In(6, kTrigger, 20964, 20965),
        In(7, kTrigger, 20966, 20967), In(8, kString, 20968, 20969), In(9, kInt, 20970, 20971),
        In(10, kTrigger, 20972, 20973), In(11, kBoolean, 20975, 20976), In(12, kBoolean, 20977, 20978),
        In(13, kTrigger, 20979, 20980), In(14, kBoolean, 20981, 20982), In(15, kTrigger, 20983, 20984),
        In(16, kTrigger, 20986, 20987), Out(1, kBoolean, 20988, 20989), Out(2, kString, 20990, 20991),
        Out(3, kTrigger, 20992, 20993), Out(4, kString, 20994, 20995), Out(5, kIntArray, 20997, 20998),
        Out(6, kBoolean, 20999, 21000), Out(7, kInt, 21001, 21002)}},
    // CInstIntQueue
    {587, 1, {19113}, {Std(24859), In(1, kInt, 24860, 24861), In(2, kTrigger, 24862, 24863),
        In(3, kTrigger, 24864, 24865), In(4, kTrigger, 24866, 24867), In(5, kIntArray, 24868, 24869),
        Out(1, kInt, 24870, 24871), Out(2, kInt, 24872, 24873), Out(3, kIntArray, 24874, 24875)}},
    // CInstIntStack
    {588, 1, {19113}, {Std(25455), In(1, kInt, 25456, 25457), In(2, kTrigger, 25458, 25459),
        In(3, kTrigger, 25460, 25461), In(4, kTrigger, 25462, 25463), In(5, kIntArray, 25464, 25465),
        Out(1, kInt, 25466, 25467), Out(2, kInt, 25468, 25469), Out(3, kIntArray, 25470, 25471)}},
    // CInstStringQueue
    {589, 1, {19104, 19113}, {Std(24878), In(1, kString, 24879, 24880), In(2, kTrigger, 24881, 24882),
        In(3, kTrigger, 24883, 24884), In(4, kTrigger, 24885, 24886), In(5, kStringArray, 24887, 24888),
        Out(1, kString, 24889, 24890), Out(2, kInt, 24891, 24892), Out(3, kStringArray, 24893, 24894)}},
    // CInstStringStack
    {590, 1, {19104, 19113}, {Std(25474), In(1, kString, 25475, 25476), In(2, kTrigger, 25477, 25478),
        In(3, kTrigger, 25479, 25480), In(4, kTrigger, 25481, 25482), In(5, kStringArray, 25483, 25484),
        Out(1, kString, 25485, 25486), Out(2, kInt, 25487, 25488), Out(3, kStringArray, 25489, 25490)}},
    // CInstStringToHex
    {592, 1, {19114}, {Converter(kString, kString, "S2Hex", 8)}},
    // CInstHexToString
    {593, 1, {19114}, {Converter(kString, kString, "Hex2S", 8)}},
    // No factory
    {594, 1, {19100}, {Std(26249), In(1, kString, 26252, 26253), In(2, kTrigger, 26254, 26255),
        Out(1, kString, 26256, 26257), Out(2, kTrigger, 26258, 26259), Out(3, kString, 26260, 26261)}},
    // CInstGaussianBlur
    {595, 8, {19107}, {Std32(22155), In(1, kBitmap, 22156, 22157), In(2, kInt, 22160, 22161), In(3, kInt, 22162, 22163),
        In(4, kFloat, 22164, 22165), In(5, kFloat, 22166, 22167), Out(1, kBitmap, 22158, 22159)}},
    // CInstHaarFace
    {596, 1, {19107}, {Std32(22404), In(1, kBitmap, 22405, 22406), In(2, kString, 22413, 22414),
        In(3, kInt, 22415, 22416), In(4, kBoolean, 22417, 22418), In(5, kBoolean, 22419, 22420),
        In(6, kBoolean, 22407, 22408), Out(1, kArea, 22409, 22410), Out(2, kInt, 22411, 22412)}},
    // CInstCamShift
    {597, 1, {19107}, {Std32(20628), In(1, kBitmap, 20631, 20632), In(2, kArea, 20641, 20642),
        In(3, kTrigger, 20643, 20644), In(4, kTrigger, 20645, 20646), In(5, kInt, 20647, 20648),
        In(6, kInt, 20633, 20634), Out(1, kArea, 20635, 20636), Out(2, kFloat, 20637, 20638),
        Out(3, kBoolean, 20639, 20640)}},
    // CInstColorDetect
    {598, 1, {19107}, {Std32(20923), In(1, kBitmap, 20926, 20927), In(2, kString, 20936, 20937),
        In(3, kString, 20938, 20939), In(4, kInt, 20940, 20941), Out(1, kBitmap, 20942, 20943),
        Out(2, kArea, 20928, 20929), Out(3, kInt, 20930, 20931), Out(4, kInt, 20932, 20933),
        Out(5, kInt, 20934, 20935)}},
    // CInstMotionDetect
    {599, 1, {19107}, {Std32(23521), In(1, kBitmap, 23524, 23525), In(2, kInt, 23536, 23541),
        In(3, kFloat, 23542, 23543), In(4, kFloat, 23544, 23545), In(5, kFloat, 23546, 23547),
        Out(1, kBitmap, 23526, 23527), Out(2, kBoolean, 23528, 23529), Out(3, kFloatArray, 23530, 23531),
        Out(4, kFloatArray, 23532, 23533), Out(5, kFloatArray, 23534, 23535), Out(6, kFloatArray, 23537, 23538),
        Out(7, kFloatArray, 23539, 23540)}},
    // CInstVideoSave
    {600, 1, {19107}, {Std32(25882), In(1, kBitmap, 25885, 25886), In(2, kString, 25891, 25892),
        In(3, kString, 25893, 25894), In(4, kInt, 25895, 25896), In(5, kTrigger, 25897, 25898),
        In(6, kTrigger, 25887, 25888), Out(1, kBoolean, 25889, 25890)}},
    // CInstVideoDelay
    {602, 1, {19107}, {Std32(25875), In(1, kBitmap, 25876, 25877), In(2, kInt, 25878, 25879),
        Out(1, kBitmap, 25880, 25881)}},
    // CInstVlcAudioStreamIn
    {603, 1, {19100}, {Std32(26402), In(1, kString, 26403, 26404), In(2, kTrigger, 26405, 26406),
        In(3, kTrigger, 26407, 26408), In(4, kTrigger, 26409, 26410), In(5, kFloat, 26411, 26412),
        Out(1, kMono, 26413, 26414), Out(2, kMono, 26415, 26416), Out(3, kInt, 26417, 26418),
        Out(4, kFloat, 26419, 26420)}},
    // CInstEmacsys
    {604, 1, {19100}, {Std(21887), In(1, kTrigger, 21888, 21889), In(2, kBoolean, 21900, 21911),
        In(3, kBoolean, 21922, 21933), In(4, kBoolean, 21944, 21955), In(5, kBoolean, 21966, 21973),
        In(6, kBoolean, 21890, 21891), In(7, kBoolean, 21892, 21893), In(8, kBoolean, 21894, 21895),
        In(9, kBoolean, 21896, 21897), In(10, kBoolean, 21898, 21899), In(11, kBoolean, 21901, 21902),
        In(12, kBoolean, 21903, 21904), In(13, kBoolean, 21905, 21906), In(14, kBoolean, 21907, 21908),
        In(15, kBoolean, 21909, 21910), In(16, kBoolean, 21912, 21913), In(17, kBoolean, 21914, 21915),
        Out(1, kBoolean, 21916, 21917), Out(2, kBoolean, 21918, 21919), Out(3, kBoolean, 21920, 21921),
        Out(4, kBoolean, 21923, 21924), Out(5, kBoolean, 21925, 21926), Out(6, kBoolean, 21927, 21928),
        Out(7, kBoolean, 21929, 21930), Out(8, kBoolean, 21931, 21932), Out(9, kBoolean, 21934, 21935),
        Out(10, kBoolean, 21936, 21937), Out(11, kBoolean, 21938, 21939), Out(12, kBoolean, 21940, 21941),
        Out(13, kBoolean, 21942, 21943), Out(14, kBoolean, 21945, 21946), Out(15, kBoolean, 21947, 21948),
        Out(16, kBoolean, 21949, 21950), Out(17, kBoolean, 21951, 21952), Out(18, kInt, 21953, 21954),
        Out(19, kInt, 21956, 21957), Out(20, kInt, 21958, 21959), Out(21, kInt, 21960, 21961),
        Out(22, kInt, 21962, 21963), Out(23, kInt, 21964, 21965), Out(24, kInt, 21967, 21968),
        Out(25, kInt, 21969, 21970), Out(26, kInt, 21971, 21972)}},
    // CInstHttpPost
    {605, 1, {19109}, {Std(22482), In(1, kString, 22485, 22486), In(2, kString, 22490, 22491),
        In(3, kStringArray, 22492, 22493), In(4, kStringArray, 22494, 22495), In(5, kTrigger, 22496),
        Out(1, kBoolean, 22497, 22487), Out(2, kString, 22488, 22489)}},
    // CInstGenerateGuid
    {606, 1, {19109}, {Std(20582), In(1, kTrigger, 20583), Out(1, kString, 20584)}},
    // CInstVstPluginInfo
    {607, 3, {19121}, {Std(26007), In(1, kString, 26009, 26010), In(2, kString, 26011, 26012),
        In(3, kString, 26013, 26014), In(4, kInt, 26015, 26016), InGroup(5, 1, 26033), In(5, kString, 26017, 26018),
        InGroup(6, 4, 26034), In(6, kString, 26019, 26020), In(7, kString, 26021, 26022), In(8, kString, 26023, 26024),
        In(9, kBoolean, 26025, 26026), In(10, kBoolean, 26027, 26028), In(11, kBoolean, 26029, 26030),
        In(12, kString, 26031, 26032)}},
    // CInstViewCache
    {609, 1, {19108}, {Std(21876), In(1, kView), In(2, kTrigger, 21877, 21878), Out(1, kView)}},
    // CInstVoicesToPoly
    {610, 3, {19120, 19106}, {Std(25856), In(1, kVoices, 25857, 25858), Out(1, kPoly, 25865, 25866),
        Out(2, kPoly, 25867, 25868), Out(3, kPoly, 25869, 25870), Out(4, kPolyBoolean, 25871, 25872),
        Out(5, kPoly, 25859, 25860), Out(6, kPoly, 25861, 25862), Out(7, kPoly, 25863, 25864),
        Out(8, kPoly, 26234, 26237)}},
    // CInstIntArrayHistory
    {611, 1, {19113}, {Std(21806), In(1, kInt, 21807, 21808), In(2, kInt, 21809, 21810), In(3, kTrigger, 21811, 21812),
        In(4, kBoolean, 21813, 21814), Out(1, kIntArray)}},
    // CInstStringArrayHistory
    {612, 1, {19113}, {Std(21817), In(1, kInt, 21818, 21819), In(2, kString, 21820, 21821),
        In(3, kTrigger, 21822, 21823), In(4, kBoolean, 21824, 21825), Out(1, kStringArray)}},
    // CInstFloatArrayDraw
    {613, 1, {19113}, {Std(21682), In(1, kInt, 21683, 21684), In(2, kInt, 21687, 21688), In(3, kFloat, 21689, 21690),
        In(4, kBoolean, 21691, 21692), In(5, kTrigger, 21693, 21694), In(6, kFloatArray, 21685, 21686),
        Out(1, kFloatArray)}},
    // CInstFloatArrayFixedSize
    {614, 1, {19113}, {Std(20408), In(1, kFloatArray, 20409, 20410), In(2, kInt, 20411, 20412),
        In(3, kFloat, 20413, 20414), In(4, kTrigger, 20415, 20416), Out(1, kFloatArray)}},
    // CInstIntArrayFixedSize
    {615, 1, {19113}, {Std(20419), In(1, kIntArray, 20420, 20421), In(2, kInt, 20422, 20423), In(3, kInt, 20424, 20425),
        In(4, kTrigger, 20426, 20427), Out(1, kIntArray)}},
    // CInstStringArrayFixedSize
    {616, 1, {19113}, {Std(20430), In(1, kStringArray, 20431, 20432), In(2, kInt, 20433, 20434),
        In(3, kString, 20435, 20436), In(4, kTrigger, 20437, 20438), Out(1, kStringArray)}},
    // CInstDrawGraphDots
    {618, 1, {19108}, {Std(22318), In(1, kView, 22319), In(2, kFloatArray, 22320), In(3, kArea, 22321),
        In(4, kColour, 22322), In(5, kFloat, 22323), In(6, kBoolean, 22324), Out(1, kView)}},
    // CInstAllCompareTrigger
    {622, 1, {19116, 19115}, {Operator(kTemplate, kTemplate, kTrigger, 0xff006000, 0xffffffff, "=")}},
    // CInstAllCompareTrigger
    {623, 1, {19116, 19115}, {Operator(kTemplate, kTemplate, kTrigger, 0xff006000, 0xffffffff, "<")}},
    // CInstAllCompareTrigger
    {624, 1, {19116, 19115}, {Operator(kTemplate, kTemplate, kTrigger, 0xff006000, 0xffffffff, "<=")}},
    // CInstAllCompareTrigger
    {625, 1, {19116, 19115}, {Operator(kTemplate, kTemplate, kTrigger, 0xff006000, 0xffffffff, ">")}},
    // CInstAllCompareTrigger
    {626, 1, {19116, 19115}, {Operator(kTemplate, kTemplate, kTrigger, 0xff006000, 0xffffffff, ">=")}},
    // CInstPhidgets8_8_8
    {645, 1, {19100}, {Std(24286), In(1, kTrigger, 24287, 24288), In(2, kString, 24299, 24310),
        In(10, kBoolean, 24321, 24332), In(11, kBoolean, 24337, 24338), In(12, kBoolean, 24339, 24340),
        In(13, kBoolean, 24289, 24290), In(14, kBoolean, 24291, 24292), In(15, kBoolean, 24293, 24294),
        In(16, kBoolean, 24295, 24296), In(17, kBoolean, 24297, 24298), Out(1, kBoolean, 24300, 24301),
        Out(2, kInt, 24302, 24303), Out(3, kInt, 24304, 24305), Out(4, kInt, 24306, 24307), Out(5, kInt, 24308, 24309),
        Out(6, kInt, 24311, 24312), Out(7, kInt, 24313, 24314), Out(8, kInt, 24315, 24316), Out(9, kInt, 24317, 24318),
        Out(10, kBoolean, 24319, 24320), Out(11, kBoolean, 24322, 24323), Out(12, kBoolean, 24324, 24325),
        Out(13, kBoolean, 24326, 24327), Out(14, kBoolean, 24328, 24329), Out(15, kBoolean, 24330, 24331),
        Out(16, kBoolean, 24333, 24334), Out(17, kBoolean, 24335, 24336)}},
    // CInstWebCam
    {648, 1, {19107}, {Std32(26099), In(1, kInt, 26100, 26101), In(2, kTrigger, 26104, 26105),
        In(3, kTrigger, 26106, 26107), In(4, kTrigger, 26108, 26109), In(5, kBoolean, 26110, 26111),
        Out(1, kBitmap, 26102, 26103)}},
    // CInstImShow
    {649, 8, {19107}, {Std32(26219), In(1, kBitmap, 26220), In(2, kString, 26221), Out(1, kBitmap, 26222)}},
    // CInstCannyEdge
    {650, 1, {19107}, {Std32(20441), In(1, kBitmap, 20442, 20443), In(2, kFloat, 20444, 20445),
        In(3, kFloat, 20446, 20447), In(4, kInt, 20448, 20449), Out(1, kBitmap, 20450, 20451)}},
    // No factory
    {651, 8, {19100}, {Std(21068), In(1, kInt, 21069, 21070), In(2, kInt, 21081, 21087), In(3, kInt, 21088, 21089),
        In(4, kInt, 21090, 21091), In(5, kInt, 21092, 21093), In(6, kTrigger, 21071, 21072),
        In(7, kTrigger, 21073, 21074), In(8, kInt, 21075, 21076), In(9, kTrigger, 21077, 21078),
        In(10, kBoolean, 21079, 21080), In(11, kTrigger, 21082, 21083), Out(1, kBoolean, 21084),
        Out(2, kTrigger, 21085), Out(3, kString, 21086)}},
    // No factory
    {652, 8, {19100}, {Std(21020), In(1, kInt, 21021, 21022), In(2, kInt, 21033, 21036), In(3, kInt, 21037, 21038),
        In(4, kInt, 21039, 21040), In(5, kInt, 21041, 21042), In(6, kTrigger, 21023, 21024),
        In(7, kTrigger, 21025, 21026), In(8, kBoolean, 21027, 21028), In(9, kTrigger, 21029, 21030),
        Out(1, kBoolean, 21031), Out(2, kInt, 21032), Out(3, kTrigger, 21034), Out(4, kString, 21035)}},
    // CInstHttpGet
    {653, 1, {19107}, {Std(21339), In(1, kString, 21340), In(2, kTrigger, 21341), Out(1, kBitmap, 21342, 21343)}},
    // No factory
    {654, 1, {19100}, {Std(24443), In(1, kTrigger, 24446), In(2, kString, 24447, 24455), In(3, kInt, 24458, 24459),
        In(4, kFloat, 24461, 24464), In(5, kFloat, 24466, 24467), In(6, kFloat, 24469, 24449),
        In(7, kFloat, 24450, 24451), In(8, kFloat, 24452), Out(1, kString, 24453), Out(2, kFloat, 24454)}},
    // No factory
    {655, 8, {19100}, {Std(21094), In(1, kInt, 21095, 21096), In(2, kInt, 21107, 21115), In(3, kInt, 21116, 21117),
        In(4, kInt, 21118, 21119), In(5, kInt, 21120, 21121), In(6, kTrigger, 21097, 21098),
        In(7, kTrigger, 21099, 21100), In(8, kString, 21101, 21102), In(9, kString, 21103, 21104),
        In(10, kTrigger, 21105, 21106), In(11, kBoolean, 21108, 21109), In(12, kTrigger, 21110, 21111),
        Out(1, kBoolean, 21112), Out(2, kTrigger, 21113), Out(3, kString, 21114)}},
    // No factory
    {656, 8, {19100}, {Std(21043), In(1, kInt, 21044, 21045), In(2, kInt, 21056, 21061), In(3, kInt, 21062, 21063),
        In(4, kInt, 21064, 21065), In(5, kInt, 21066, 21067), In(6, kTrigger, 21046, 21047),
        In(7, kTrigger, 21048, 21049), In(8, kString, 21050, 21051), In(9, kBoolean, 21052, 21053),
        In(10, kTrigger, 21054, 21055), Out(1, kBoolean, 21057), Out(2, kString, 21058), Out(3, kTrigger, 21059),
        Out(4, kString, 21060)}},
    // No factory
    {658, 1, {19100}, {Std(23972), In(1, kTrigger, 23975), Out(1, kInt, 23977)}},
    // CInstVlcVideoStreamIn
    {661, 1, {19107}, {Std32(25899), In(1, kString, 25902, 25903), In(2, kInt, 25914, 25921), In(3, kInt, 25922, 25923),
        In(4, kTrigger, 25924, 25925), In(5, kTrigger, 25926, 25927), In(6, kTrigger, 25904, 25905),
        In(7, kTrigger, 25906, 25907), In(8, kBoolean, 25908, 25909), In(9, kTrigger, 25910, 25911),
        In(10, kBoolean, 25912, 25913), Out(1, kBitmap, 25915, 25916), Out(2, kInt, 25917, 25918),
        Out(3, kFloat, 25919, 25920)}},
    // CInstMouseDropFiles
    {662, 1, {19108}, {Std(23819), In(1, kView), In(2, kArea, 23820), In(3, kString, 23821, 23822),
        In(4, kBoolean, 23823, 23824), In(5, kInt, 23825, 23826), Out(1, kStringArray, 23827), Out(2, kFloat, 23828),
        Out(3, kFloat, 23829), Out(4, kBoolean, 23830), Out(5, kTrigger, 23831)}},
    // CInstMathEvaluator
    {663, 1, {19103}, {Caption(23834), Body(-1, 0, 8, 7), InputAt(3, kString, 23835), OutputAt(3, kFloat)}},
};

}  // namespace

// The view borrows kRows and copies nothing. The array has static storage duration, so the span
// stays valid after the call returns and the caller must not free anything. Its length comes from
// the array type, so adding or removing a row changes the size without a count to update here. The
// first element is id 303 and the last is id 663; a new row has to go in at its sorted place to
// keep the ids ascending. To find one type, search on the id: index 1 holds 305, not 304.
std::span<const SymbolRow> SymbolRowsPart2() { return kRows; }

// Enters this range of symbols into the caller's table. The table is taken by reference and is the
// caller's own object, while the surface is a plain pointer that is handed on unchanged: it is not
// tested for null, kept or released here, so any demand on it comes from DefineSymbolsFromRows.
// Nothing is returned, so a caller gets no result from this function to check.
void DefineSymbolsPart2(SymbolTable& table, Gdiplus::Graphics* surface) {
    // Passes the same array that SymbolRowsPart2 exposes, so an edit to a row reaches both the
    // defined symbols and the code that reads the rows, with no second list to keep in step. As an
    // example of what one row carries, id 326 supplies flags 1, the single category 19115 and four
    // steps: Std(21132), two trigger inputs numbered 1 and 2, and one int output numbered 1.
    // Inputs and outputs are numbered separately, which is why both sides of that row start at 1.
    DefineSymbolsFromRows(table, surface, kRows);
}
