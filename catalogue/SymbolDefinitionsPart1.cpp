/*
 * Defines the symbols of component types as one constant table, ordered by id from 1 to 295. Rows
 * that begin with Std number their connectors from 1 and get their size from the text layout; the
 * others use a template such as Operator or Converter, or set caption, body and shapes at fixed
 * coordinates. The id identifies a row, not the class: ids 15, 20 and 294 all name CInstStreamMath
 * and differ in the operator name. Std has to be a row's first step, both to be recognised as
 * standard and to put background and title in front, where the layout expects them.
 */
#include "catalogue/SymbolDefinitionsPart1.h"

#include "catalogue/ConnectorTypes.h"

namespace {

using namespace symbol_steps;
using namespace connector_types;

// Connector order is what stored links address: never reorder, insert or drop an In/Out.
// Each row: id, flags, categories, steps. The class comment names what the factory of the id makes.
const SymbolRow kRows[] = {
    // CInstCustom
    {1, 5, {19101}, {Caption(23496), Body(-1, -2, 9, 4), FilledRect(0, 0, 7, 3, 0x80000000)}},
    // CInstMidiVstInput
    {6, 8, {19100}, {Caption(26351), Body(-1, 0, 9, 2), FilledRect(0, 0, 7, 2, 0xff400000),
        Text(0, 0.1f, 6, 2, "XMIDI", 1.375f, 0xffffffff), OutputAt(1, kMidi)}},
    // CInstStreamPolyToMono
    {8, 3, {19114}, {PlainBar(kPoly, kMono, "Poly"), Body(-1, 0, 6, 4), OutputAt(3, kString)}},
    // CInstAllEdit
    {11, 3, {19117}, {EditArea(kFloat, kFloat, 0xff006000, "Float", 14)}},
    // CInstViewResize
    {12, 1, {19108}, {Std(20050), In(1, kView), In(2, kFloat, 20051, 20052), In(3, kFloat, 20053, 20054),
        In(4, kTrigger, 20055, 20056), Out(1, kView)}},
    // CInstStreamMath
    {15, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "Add")}},
    // CInstModuleGuiSupersed
    {16, 8, {19101}, {Std(23358), In(1, kView, 23359), In(2, kFloat, 23360, 23362), In(3, kFloat, 23363, 23364),
        In(4, kBoolean, 23365, 23366), In(5, kBoolean, 23367, 23368), Out(1, kView), Out(2, kFloat, 23369),
        Out(3, kFloat, 23361)}},
    // CInstButtonTrigger
    {17, 3, {19115}, {Std(25806), Out(1, kTrigger), FilledRoundRect(0.9f, 1.9f, 2.2f, 2.2f, 0x60000000),
        FilledRoundRect(1, 2, 2, 2, 0xffc8461e)}},
    // CInstMsgBox
    {18, 1, {19109}, {Std(23595), In(1, kTrigger, 23598, 23599), In(2, kString, 23601, 23602),
        In(3, kString, 23603, 23604), In(4, kInt, 23605, 23606), In(5, kInt, 23607, 23608), Out(1, kBoolean, 23600)}},
    // CInstStreamMath
    {20, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "Mult")}},
    // CInstStreamCode
    {22, 1, {19117}, {Caption(20917), Body(-1, 0, 24, 18), Area(2, 2, 32, 38, "editArea"), OutputAt(1, kString)}},
    // CInstStreamOscSaw
    {27, 3, {19106}, {Std(25179), In(1, kStream, 25180, 25181), In(2, kStream, 25182, 25183),
        In(3, kStreamBoolean, 25184, 25185), Out(1, kStream, 25186)}},
    // CInstAllEdit
    {29, 3, {19117}, {EditArea(kInt, kInt, 0xff006000, "Int", 14)}},
    // CInstStreamDelaySample
    {30, 3, {19106}, {Std(21240), In(1, kStream, 21243), Out(1, kStream)}},
    // CInstStreamRamp
    {32, 3, {19106}, {Std(24904), In(1, kStream, 24905, 24906), In(2, kStreamBoolean, 24907, 24908),
        Out(1, kStream, 24909)}},
    // CInstStreamOscSine
    {33, 3, {19106}, {Std(25321), In(1, kStream, 25322, 25323), In(2, kStream, 25324, 25325),
        In(3, kStreamBoolean, 25326, 25327), Out(1, kStream, 25328)}},
    // CInstStreamPitchToFreq
    {35, 1, {19103}, {Converter(kStream, kStream, "P-F", 7)}},
    // CInstStreamImpulse
    {36, 3, {19106}, {Std(21557), Out(1, kStream)}},
    // CInstStreamMath
    {38, 3, {19103}, {Converter(kStream, kStream, "1/x", 7)}},
    // CInstStreamBiquad
    {40, 3, {19106}, {Std(20002), In(1, kStream, 20003), In(2, kStream, 20004), In(3, kStream, 20005),
        In(4, kStream, 20006), In(5, kStream, 20007), In(6, kStream, 20008), Out(1, kStream)}},
    // CInstStreamBiquadCoefs
    {41, 3, {19106}, {Std(20887), In(1, kStream, 20888, 20889), In(2, kStream, 20890, 20891), Out(1, kStream, 20892),
        Out(2, kStream, 20893), Out(3, kStream, 20894), Out(4, kStream, 20895), Out(5, kStream, 20896)}},
    // CInstStreamSin1
    {42, 3, {19103}, {Converter(kStream, kStream, "Sin1", 7)}},
    // CInstStreamCos1
    {43, 3, {19103}, {Converter(kStream, kStream, "Cos1", 7)}},
    // CInstStreamTan1
    {44, 3, {19103}, {Converter(kStream, kStream, "Tan1", 7)}},
    // CInstDrawFRRect
    {53, 1, {19108}, {Std(22136), In(1, kView, 22137), In(2, kArea, 22138, 22139), In(3, kColour, 22140, 22141),
        In(4, kFloat, 22142, 22143), Out(1, kView)}},
    // CInstFloatToArea
    {54, 1, {19108}, {Std(21672), In(1, kFloat, 21673), In(2, kFloat, 21674), In(3, kFloat, 21675),
        In(4, kFloat, 21676), Out(1, kArea)}},
    // CInstMouseDrag
    {55, 1, {19108}, {Std(21344), In(1, kMouse, 21345, 21346), In(2, kInt, 21347, 21348), Out(1, kFloat, 21349),
        Out(2, kFloat, 21350), Out(3, kBoolean, 21351), Out(4, kTrigger, 21352)}},
    // CInstDrawLine
    {62, 1, {19108}, {Std(22886), In(1, kView, 22887), In(2, kArea, 22888, 22889), In(3, kPen, 22890, 22891),
        Out(1, kView)}},
    // CInstIntToColor
    {64, 1, {19108}, {Std(22503), In(1, kInt, 22504, 22505), In(2, kInt, 22506, 22507), In(3, kInt, 22508, 22509),
        In(4, kInt, 22510, 22511), Out(1, kColour)}},
    // CInstMouseArea
    {65, 1, {19108}, {Std(21433), In(1, kView), In(2, kArea, 21434, 21435), In(3, kString, 21436, 21437),
        Out(1, kMouse, 21438)}},
    // CInstStreamDelay
    {77, 3, {19106}, {Std(21230), In(1, kStream, 21231), In(2, kInt, 21232, 21233), Out(1, kStream)}},
    // CInstViewSection
    {84, 1, {19108}, {Std(25796), In(1, kView, 25797), In(2, kFloat, 25798, 25799), In(3, kFloat, 25800, 25801),
        In(4, kFloat, 25802, 25803), In(5, kFloat, 25804, 25805), Out(1, kView)}},
    // CInstStreamMath
    {85, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "M")}},
    // CInstStreamMath
    {86, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "m")}},
    // CInstAllEdit
    {88, 3, {19117}, {EditArea(kString, kString, 0xff006000, "String", 14)}},
    // CInstMouseLDown
    {89, 1, {19108}, {Std(22874), In(1, kMouse, 22875, 22876), Out(1, kFloat, 22877), Out(2, kFloat, 22878),
        Out(3, kTrigger, 22879)}},
    // CInstDrawText
    {96, 1, {19108}, {Std(25698), In(1, kView, 25699), In(2, kArea, 25700, 25702), In(3, kColour, 25703, 25704),
        In(4, kString, 25705, 25706), In(5, kFont, 25707, 25708), In(6, kStringFormat, 25709, 25701), Out(1, kView)}},
    // CInstDrawRRect
    {98, 1, {19108}, {Std(25080), In(1, kView, 25081), In(2, kArea, 25082, 25083), In(3, kPen, 25084, 25085),
        In(4, kFloat, 25086, 25087), Out(1, kView)}},
    // CInstFloatPow
    {99, 1, {19103}, {Operator(kFloat, kFloat, kFloat, 0xff006000, 0xffffffff, "Pow")}},
    // CInstMouseDragAbs
    {102, 1, {19108}, {Std(21353), In(1, kMouse, 21354, 21355), Out(1, kFloat, 21356), Out(2, kFloat, 21357)}},
    // CInstFileDialog
    {103, 3, {19109}, {Std(21712), In(1, kTrigger, 21713, 21714), In(2, kString, 21715, 21716),
        In(3, kInt, 21717, 21718), In(4, kString, 21719, 21720), In(5, kString, 21721, 21722),
        In(6, kString, 21723, 21724), In(7, kString, 21725, 21726), Out(1, kString, 21727), Out(2, kTrigger, 21728),
        Out(3, kTrigger, 21729)}},
    // CInstBitmapFile
    {105, 1, {19107}, {Std(20532), In(1, kString, 20533, 20534), In(2, kTrigger, 20535, 20536),
        In(3, kTrigger, 20537, 20538), In(4, kTrigger, 20539, 20540), Out(1, kBitmap), Out(2, kInt, 20541),
        Out(3, kInt, 20538)}},
    // CInstDrawBitmap
    {106, 1, {19108}, {Std(20559), In(1, kView), In(2, kArea, 20560, 20561), In(3, kBitmap, 20562, 20563),
        In(4, kInt, 20564, 20565), Out(1, kView)}},
    // CInstDrawRotate
    {107, 1, {19108}, {Std(25063), In(1, kView), In(2, kFloat, 25065, 25066), In(3, kFloat, 25067, 25068),
        In(4, kFloat, 25069, 25070), Out(1, kView)}},
    // CInstMouseDragAcuY
    {108, 1, {19108}, {Std(21376), In(1, kMouse, 21377, 21378), In(2, kFloat, 21386, 21387),
        In(3, kFloat, 21388, 21389), In(4, kFloat, 21390, 21391), In(5, kFloat, 21392, 21393),
        In(6, kInt, 21379, 21380), Out(1, kFloat, 21381), Out(2, kTrigger, 21382), Out(3, kTrigger, 21383),
        Out(4, kTrigger, 21384), Out(5, kBoolean, 21385)}},
    // CInstViewDrawArc
    {109, 1, {19108}, {Std(20191), In(1, kView), In(2, kArea, 20192, 20193), In(3, kPen, 20194, 20195),
        In(4, kFloat, 20196, 20197), In(5, kFloat, 20198, 20199), Out(1, kView)}},
    // CInstMouseDragAcuX
    {110, 1, {19108}, {Std(21358), In(1, kMouse, 21359, 21360), In(2, kFloat, 21368, 21369),
        In(3, kFloat, 21370, 21371), In(4, kFloat, 21372, 21373), In(5, kFloat, 21374, 21375),
        In(6, kInt, 21361, 21362), Out(1, kFloat, 21363), Out(2, kTrigger, 21364), Out(3, kTrigger, 21365),
        Out(4, kTrigger, 21366), Out(5, kBoolean, 21367)}},
    // CInstMouseDragAcuXY
    {111, 1, {19108}, {Std(21475), In(1, kMouse, 21476), In(2, kFloat, 21477, 21488), In(3, kFloat, 21494, 21495),
        In(4, kFloat, 21496, 21497), In(5, kFloat, 21498, 21499), In(6, kFloat, 21500, 21478),
        In(7, kFloat, 21479, 21480), In(8, kFloat, 21481, 21482), In(9, kFloat, 21483, 21484),
        In(10, kInt, 21485, 21486), Out(1, kFloat, 21487), Out(2, kFloat, 21489), Out(3, kTrigger, 21490),
        Out(4, kTrigger, 21491), Out(5, kTrigger, 21492), Out(6, kBoolean, 21493)}},
    // CInstDrawLoop
    {116, 1, {19108}, {Std(22929), In(1, kView, 22930), In(2, kFloat, 22932, 22944), In(3, kFloat, 22945, 22946),
        In(4, kFloat, 22947, 22948), Out(1, kView), Out(2, kFloat, 22949)}},
    // CInstAreaToFloat
    {130, 1, {19108}, {Std(20061), In(1, kArea, 20062), Out(1, kFloat, 20063, 20064), Out(2, kFloat, 20065, 20066),
        Out(3, kFloat, 20067, 20068), Out(4, kFloat, 20069, 20070)}},
    // CInstDrawInvalidateArea
    {131, 1, {19108}, {Std(25019), In(1, kView, 25020), In(2, kArea, 25021, 25022), In(3, kTrigger, 25023, 25024),
        In(4, kBoolean, 25025, 25026), Out(1, kView)}},
    // CInstDrawInvalidate
    {132, 1, {19108}, {Std(25013), In(1, kView, 25014), In(2, kTrigger, 25015, 25016), In(3, kBoolean, 25017, 25018),
        Out(1, kView)}},
    // CInstAreaUnion
    {133, 1, {19108}, {Operator(kArea, kArea, kArea, 0xff006000, 0xffffffff, "U")}},
    // CInstBusGroup
    {134, 1, {19118}, {Caption(21164), Body(-1, 0, 8, 7), InputAt(3, kString, 21165), OutputAt(3, kBus)}},
    // CInstSelector
    {137, 1, {19105}, {Caption(25209), Body(-1, 0, 8, 7), InputAt(3, kInt, 25212), InputAt(5, kTemplate),
        OutputAt(3, kTemplate)}},
    // CInstAllIn
    {138, 5, {19101}, {Source(kTemplate, "In")}},
    // CInstAllOut
    {139, 5, {19101}, {Sink(kTemplate, "Out")}},
    // CInstMidiInputSelector
    {144, 1, {19102}, {Std(26356), Out(1, kMidi)}},
    // CInstSignalAnalyser
    {145, 1, {19114, 19113}, {Std(20179), In(1, kPoly, 20180, 20181), In(2, kInt, 20182, 20183),
        In(3, kTrigger, 20184, 20185), Out(1, kFloatArray, 20186), Out(2, kString, 20187), Out(3, kFloatArray, 20188)}},
    // CInstMultiplexer
    {149, 1, {19105}, {Caption(23642), Body(-1, 0, 8, 7), InputAt(3, kInt, 23645), InputAt(5, kTemplate),
        OutputAt(3, kTemplate)}},
    // CInstStreamCode
    {154, 1, {19117}, {Caption(20880), Body(-1, 0, 24, 18), Area(2, 2, 32, 38, "editArea"), OutputAt(1, kString)}},
    // CInstStreamAsioIn
    {158, 1, {19102}, {Std(21250)}},
    // CInstStreamAsioOut
    {160, 1, {19102}, {Std(21253), Out(1, kString, 21254)}},
    // CInstDrawScale
    {162, 1, {19108}, {Std(25197), In(1, kView, 25198), In(2, kFloat, 25199), In(3, kFloat, 25200), Out(1, kView)}},
    // CInstStreamOscTriangle
    {165, 3, {19106}, {Std(24711), In(1, kStream, 24712, 24713), In(2, kStream, 24714, 24715),
        In(3, kStreamBoolean, 24716, 24717), Out(1, kStream, 24718)}},
    // CInstMidiCC
    {166, 3, {19120}, {Std(23374), In(1, kMidi, 23375), In(2, kInt, 23376, 23377), Out(1, kInt, 23378),
        Out(2, kTrigger, 23379)}},
    // CInstXSettings
    {167, 8, {19100}, {Std(25291), Out(1, kFloat)}},
    // CInstFloatArraySection
    {168, 1, {19113}, {Std(25203), In(1, kFloatArray, 25204), In(2, kInt, 25205, 25206), In(3, kInt, 25207, 25208),
        Out(1, kFloatArray)}},
    // CInstStreamDirectSoundOut
    {169, 1, {19102}, {Std(21260), In(1, kMono), In(2, kMono), Out(1, kString, 21261)}},
    // CInstMHelp
    {170, 3, {19101}, {Std(22426), In(1, kString, 22427, 22428)}},
    // CInstColorDialog
    {171, 1, {19109}, {Std(20946), In(1, kTrigger, 20947), In(2, kInt, 20948), In(3, kColour, 20949),
        Out(1, kColour, 20950), Out(2, kTrigger, 20951), Out(3, kTrigger, 20952)}},
    // CInstDrawBitmapArea
    {172, 1, {19108}, {Std(21394), In(1, kView, 21395), In(2, kBitmap, 21396, 21401), In(3, kArea, 21409, 21410),
        In(4, kArea, 21411, 21412), In(5, kColourMatrix, 21413, 21414), Out(1, kView)}},
    // CInstStreamSamplePos
    {180, 3, {19121}, {Std(25132), Out(1, kStream, 25136)}},
    // CInstTicker40
    {181, 1, {19115}, {Std(25743), Out(1, kTrigger, 25744, 25745)}},
    // CInstPresetFloat
    {189, 1, {19111}, {Std(20308), In(1, kPreset, 20309), In(2, kFloat, 20310, 20311), In(3, kString, 20312, 20313),
        In(4, kString, 20314, 20315), In(5, kString, 20316, 20317), In(6, kBoolean, 20318, 20319),
        In(7, kBoolean, 20320, 20321), In(8, kFloat, 20322, 20323), In(9, kBoolean, 20324, 20325),
        In(10, kFloat, 20326, 20327), Out(1, kFloat, 20328), Out(2, kTrigger, 20329), Out(3, kTrigger, 20330)}},
    // CInstPresetManager
    {190, 1, {19111}, {Std(22962), In(1, kInt, 22963, 22964), In(2, kInt, 22965, 22966), In(3, kString, 22967, 22968),
        In(4, kBoolean, 22969, 22970), In(5, kTrigger, 22971, 22972), In(6, kString, 22973, 22974),
        In(7, kInt, 22975, 22976), In(8, kInt, 22977, 22978), In(9, kInt, 22979, 22980), In(10, kTrigger, 22981, 22982),
        In(11, kTrigger, 22983, 22984), Out(1, kPreset, 22985), Out(2, kInt, 22986), Out(3, kString, 22987),
        Out(4, kString, 22988), Out(5, kTrigger, 22989), Out(6, kTrigger, 22990), Out(7, kTrigger, 22991),
        Out(8, kTrigger, 22992), Out(9, kInt, 22993)}},
    // CInstGuiEdit
    {193, 1, {19108}, {Std(21587), In(1, kView, 21588), In(2, kArea, 21589, 21600), In(3, kFont, 21601, 21602),
        In(4, kColour, 21603, 21604), In(5, kColour, 21605, 21606), In(6, kString, 21607, 21590),
        In(7, kBoolean, 21591, 21592), In(8, kTrigger, 21593, 21594), In(9, kBoolean, 21595, 21596),
        In(10, kBoolean, 26235, 26236), Out(1, kView, 21597), Out(2, kString, 21598), Out(3, kBoolean, 21599)}},
    // CInstGuiPopupList
    {194, 1, {19108}, {Std(24746), In(1, kView, 24747), In(2, kArea, 24748, 24757), In(3, kFont, 24758, 24759),
        In(4, kColour, 24760, 24761), In(5, kColour, 24762, 24763), In(6, kString, 24764, 24749),
        In(7, kInt, 24750, 24751), In(8, kInt, 24752, 24753), Out(1, kView, 24754), Out(2, kString, 24755),
        Out(3, kInt, 24756)}},
    // CInstFloatArrayNorm
    {195, 1, {19113}, {Converter(kFloatArray, kFloatArray, "Norm", 7)}},
    // CInstBoolToTrue
    {197, 1, {19116, 19115}, {Converter(kBoolean, kTrigger, "B2T", 7)}},
    // CInstBoolToFalse
    {198, 1, {19116, 19115}, {Converter(kBoolean, kTrigger, "B2F", 7)}},
    // CInstMidiEvent
    {199, 3, {19120}, {Std(23420), In(1, kInt, 23423, 23424), In(2, kInt, 23425, 23426), In(3, kInt, 23427, 23428),
        In(4, kInt, 23429, 23430), In(5, kTrigger, 23431, 23432), Out(1, kMidi)}},
    // CInstBusEnd
    {200, 1, {19118}, {Caption(21662), Body(-1, 0, 8, 7), InputAt(3, kString, 21665), InputAt(5, kBus)}},
    // CInstStreamPack
    {205, 1, {19114}, {Std(25819), In(1, kMono, 25822), In(2, kMono, 25823), In(3, kMono, 25824), In(4, kMono, 25825),
        Out(1, kMono4, 25826)}},
    // CInstStreamUnpack
    {206, 1, {19114}, {Std(25835), In(1, kMono4, 25838), Out(1, kMono, 25839), Out(2, kMono, 25840),
        Out(3, kMono, 25841), Out(4, kMono, 25842)}},
    // CInstMouseRDown
    {209, 1, {19108}, {Std(24922), In(1, kMouse, 24923, 24924), Out(1, kFloat, 24925), Out(2, kFloat, 24926),
        Out(3, kTrigger, 24927)}},
    // CInstKeyDown
    {210, 1, {19109}, {Std(22631), In(1, kBoolean, 22634), Out(1, kInt, 22635), Out(2, kInt, 22636),
        Out(3, kInt, 22637)}},
    // CInstKeyUp
    {211, 1, {19109}, {Std(22638), In(1, kBoolean, 22641), Out(1, kInt, 22642), Out(2, kInt, 22643),
        Out(3, kInt, 22644)}},
    // CInstMidiNoteEqual
    {212, 3, {19120}, {Std(23672), In(1, kMidi, 23673), In(2, kInt, 23674, 23675), Out(1, kMidi, 23676)}},
    // CInstMouseLUp
    {213, 1, {19108}, {Std(22952), In(1, kMouse, 22953, 22954), Out(1, kFloat, 22955), Out(2, kFloat, 22956),
        Out(3, kTrigger, 22957)}},
    // CInstPen
    {214, 1, {19108}, {Std(23943), In(1, kColour, 23944, 23945), In(2, kFloat, 23946, 23947),
        In(3, kString, 23948, 23949), Out(1, kPen, 23950)}},
    // CInstFont
    {215, 1, {19108}, {Std(22085), In(1, kString, 22086, 22087), In(2, kFloat, 22088, 22089),
        In(3, kString, 22090, 22091), In(4, kString, 22092, 22093), Out(1, kFont, 22094)}},
    // CInstStringFormat
    {216, 1, {19108}, {Std(25294), In(1, kString, 25295, 25296), In(2, kString, 25297, 25298),
        In(3, kString, 25299, 25300), Out(1, kStringFormat, 25301)}},
    // CInstViewFillRect
    {218, 1, {19108}, {Std(22227), In(1, kView), In(2, kArea, 22228, 22229), In(3, kColour, 22230, 22231),
        Out(1, kView)}},
    // CInstViewDrawRect
    {219, 1, {19108}, {Std(25008), In(1, kView), In(2, kArea, 25009, 25010), In(3, kPen, 25011, 25012), Out(1, kView)}},
    // CInstDrawFEllipse
    {220, 1, {19108}, {Std(21695), In(1, kView, 21696), In(2, kArea, 21697, 21698), In(3, kColour, 21699, 21700),
        Out(1, kView)}},
    // CInstDrawEllipse
    {221, 1, {19108}, {Std(21621), In(1, kView, 21622), In(2, kArea, 21623, 21624), In(3, kPen, 21625, 21626),
        Out(1, kView)}},
    // CInstMouseMove
    {222, 1, {19108}, {Std(23582), In(1, kMouse, 23584), Out(1, kFloat, 23585), Out(2, kFloat, 23586)}},
    // CInstColorToInt
    {223, 1, {19108}, {Std(20622), In(1, kColour, 20623), Out(1, kInt, 20624), Out(2, kInt, 20625), Out(3, kInt, 20626),
        Out(4, kInt, 20627)}},
    // CInstSmooth
    {224, 1, {19108}, {Std(25396), In(1, kView, 25397), In(2, kBoolean, 25398, 25399), In(3, kBoolean, 25400, 25401),
        Out(1, kView)}},
    // CInstMouseOver
    {225, 1, {19108}, {Std(23587), In(1, kView, 23588), In(2, kArea, 23589), Out(1, kBoolean, 23594)}},
    // CInstBitmapSize
    {226, 1, {19107}, {Std(25372), In(1, kBitmap, 25373, 25375), Out(1, kInt, 25380), Out(2, kInt, 25381)}},
    // CInstStreamToFloat
    {227, 1, {19114}, {Std(23006), In(1, kMono, 23007, 23008), In(2, kTrigger, 23009, 23010), Out(1, kFloat, 23011)}},
    // CInstMidiPitchBend
    {228, 3, {19120}, {Std(23408), In(1, kMidi, 23409), Out(1, kInt, 23410)}},
    // CInstFloatArrayDecibel
    {229, 1, {19113, 19103}, {Converter(kFloatArray, kFloatArray, "dB", 7)}},
    // CInstDrawGraphLines
    {230, 1, {19108, 19113}, {Std(22327), In(1, kView), In(2, kFloatArray, 22329, 22330), In(3, kArea, 22331, 22332),
        In(4, kPen, 22333, 22334), In(5, kBoolean, 22335, 22336), In(6, kBoolean, 22337, 22338),
        In(7, kBoolean, 22339, 22340), In(8, kInt, 22341, 22342), Out(1, kView)}},
    // CInstTriggerDiv
    {231, 1, {19115}, {Operator(kTrigger, kInt, kTrigger, 0xff006000, 0xffffffff, "Div")}},
    // CInstFloatArrayMax
    {232, 1, {19113}, {Std(23067), In(1, kFloatArray, 23068), Out(1, kInt, 23069), Out(2, kFloat, 23070)}},
    // CInstStreamToFloatArray
    {233, 1, {19114, 19113}, {Std(22252), In(1, kMono, 22253, 22254), In(2, kInt, 22255, 22256),
        In(3, kTrigger, 22257, 22258), Out(1, kFloatArray)}},
    // CInstMidiAftertouch
    {234, 3, {19120}, {Std(23398), In(1, kMidi, 23399), Out(1, kInt, 23400)}},
    // CInstMidiToInt
    {235, 3, {19120}, {Std(25409), In(1, kMidi, 25410), Out(1, kInt, 25412), Out(2, kInt, 25419), Out(3, kInt, 25425),
        Out(4, kInt, 25426), Out(5, kTrigger, 25427)}},
    // CInstMultiLineEdit
    {236, 3, {19117}, {Caption(23484), Body(-1, 0, 14, 18), Area(2, 2, 32, 38, "editArea"), InputAt(1, kString),
        OutputAt(1, kString)}},
    // CInstGuiDropList
    {237, 1, {19108}, {Std(21501), In(1, kView, 21502), In(2, kFloat, 21503, 21511), In(3, kFloat, 21512, 21513),
        In(4, kString, 21514, 21515), In(5, kTrigger, 21516, 21517), In(6, kInt, 21518, 21504),
        In(7, kString, 21505, 21506), Out(1, kString, 21507), Out(2, kInt, 21508), Out(3, kInt, 21509),
        Out(4, kTrigger, 21510)}},
    // CInstFloatStack
    {238, 3, {19113}, {Std(25436), In(1, kFloat, 25437, 25438), In(2, kTrigger, 25439, 25440),
        In(3, kTrigger, 25441, 25442), In(4, kTrigger, 25443, 25444), In(5, kFloatArray, 25445, 25446),
        Out(1, kFloat, 25447, 25448), Out(2, kInt, 25449, 25450), Out(3, kFloatArray, 25451, 25452)}},
    // CInstMidiMono
    {239, 3, {19120}, {Std(23485), In(1, kMidi, 23486), Out(1, kInt, 23487), Out(2, kInt, 23488),
        Out(3, kFloat, 23489)}},
    // CInstFloatLog
    {240, 1, {19103}, {Converter(kFloat, kFloat, "Log10", 7)}},
    // CInstDrawPALines
    {241, 1, {19108}, {Std(23889), In(1, kView, 23890), In(2, kArea, 23891, 23894), In(3, kPointArray, 23895, 23896),
        In(4, kPen, 23897, 23898), In(5, kBoolean, 23899, 23900), In(6, kBoolean, 23901, 23892), Out(1, kView, 23893)}},
    // CInstGraphToPA
    {242, 1, {19114, 19113}, {Std(22149), In(1, kFloatArray, 22150, 22151), In(2, kFloatArray, 22152, 22153),
        Out(1, kPointArray, 22154)}},
    // CInstCustomParser
    {243, 8, {19112}, {Std(21158), In(1, kString, 21159), Out(1, kRule, 21160), Out(2, kBoolean, 21161),
        Out(3, kTrigger, 21162), Out(4, kTrigger, 21163)}},
    // CInstRuleReal
    {244, 8, {19112}, {Caption(25079), Body(-1, 0, 7, 4), FilledRect(0, 0, 5, 2, 0xffffffff),
        Text(0, 0.1f, 5, 2, "real", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule), OutputAt(3, kFloat)}},
    // CInstRuleInt
    {245, 8, {19112}, {Caption(25056), Body(-1, 0, 6, 4), FilledRect(0, 0, 4, 2, 0xffffffff),
        Text(0, 0.1f, 4, 2, "int", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule), OutputAt(3, kInt)}},
    // CInstRuleOr
    {246, 8, {19112}, {Caption(25062), Body(-1, 0, 6, 4), FilledRect(0, 0, 4, 2, 0xffffffff),
        Text(0, 0.1f, 4, 2, "|", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule), OutputAt(3, kRule)}},
    // CInstRuleString
    {247, 8, {19112}, {Caption(25090), Body(-1, 0, 6, 4), FilledRect(0, 0, 4, 2, 0xffffffff),
        Text(0, 0.1f, 4, 2, "str", 1.375f, 0xff400000), InputAt(1, kRule), InputAt(3, kString), OutputAt(1, kRule)}},
    // CInstRuleStar
    {248, 8, {19112}, {Caption(25089), Body(-1, 0, 6, 2), InputAt(1, kRule), OutputAt(1, kRule),
        FilledEllipse(1, 0, 2, 2, 0xffffffff), Line(1.6f, 0.6f, 0.8f, 0.8f, 0xff400000, 0.2f),
        Line(1.6f, 1.4f, 0.8f, -0.8f, 0xff400000, 0.2f), Line(2, 0.5f, 0, 1, 0xff400000, 0.2f),
        Line(1.5f, 1, 1, 0, 0xff400000, 0.2f)}},
    // CInstStringNewLine
    {249, 1, {19104}, {Std(23806), Out(1, kString, 23807)}},
    // CInstRuleAction
    {250, 8, {19112}, {Caption(24901), Body(-1, 0, 9, 6), FilledRect(0, 0, 7, 2, 0xffffffff),
        Text(0, 0.1f, 7, 2, "Action", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule), OutputAt(3, kRule),
        OutputAt(5, kString)}},
    // CInstRuleAlnum
    {251, 8, {19112}, {Caption(24902), Body(-1, 0, 9, 2), FilledRect(0, 0, 7, 2, 0xffffffff),
        Text(0, 0.1f, 7, 2, "Alnum", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule)}},
    // CInstRuleSequence
    {252, 8, {19112}, {Caption(25088), Body(-1, 0, 7, 4), FilledRect(0, 0, 5, 2, 0xffffffff),
        Text(0, 0.1f, 5, 2, ">>", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule), OutputAt(3, kRule)}},
    // CInstIsKeyPressed
    {253, 1, {19109}, {Std(24783), In(1, kString, 24784, 24785), In(2, kTrigger, 24786, 24787),
        Out(1, kBoolean, 24788)}},
    // CInstRuleAlpha
    {254, 8, {19112}, {Caption(24903), Body(-1, 0, 9, 2), FilledRect(0, 0, 7, 2, 0xffffffff),
        Text(0, 0.1f, 7, 2, "Alpha", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule)}},
    // CInstRulePlus
    {255, 8, {19112}, {Caption(25077), Body(-1, 0, 6, 2), FilledRect(0, 0, 4, 2, 0xffffffff),
        Text(0, 0.1f, 4, 2, "+", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule)}},
    // CInstBoolNot
    {256, 1, {19116}, {Converter(kBoolean, kBoolean, "Not", 7)}},
    // CInstCounterUpDown
    {257, 1, {19115}, {Std(21140), In(1, kTrigger, 21141, 21142), In(2, kTrigger, 21148, 21149),
        In(3, kInt, 21150, 21151), In(4, kInt, 21152, 21153), In(5, kInt, 21154, 21155), In(6, kInt, 21143, 21144),
        Out(1, kInt, 21145), Out(2, kTrigger, 21146), Out(3, kTrigger, 21147)}},
    // CInstAfterLoad
    {258, 1, {19115}, {Std(20080), Out(1, kTrigger, 20081, 20082)}},
    // CInstTriggerThread
    {262, 1, {19115}, {Std(25814), In(1, kTrigger, 25815), Out(1, kTrigger, 25816)}},
    // CInstMidiNoteEvent
    {263, 3, {19120}, {Std(23792), In(1, kInt, 23793, 23794), In(2, kInt, 23796, 23797), In(3, kInt, 23798, 23799),
        In(4, kInt, 23800, 23801), In(5, kTrigger, 23802, 23803), Out(1, kMidi, 23795)}},
    // CInstRuleOptional
    {264, 8, {19112}, {Caption(25061), Body(-1, 0, 6, 2), FilledRect(0, 0, 4, 2, 0xffffffff),
        Text(0, 0.1f, 4, 2, "!", 1.375f, 0xff400000), InputAt(1, kRule), OutputAt(1, kRule)}},
    // CInstRuleRange
    {265, 8, {19112}, {Caption(25078), Body(-1, 0, 7, 4), FilledRect(0, 0, 5, 2, 0xffffffff),
        Text(0, 0.1f, 5, 2, "rng", 1.375f, 0xff400000), InputAt(1, kRule), InputAt(3, kString), OutputAt(1, kRule)}},
    // CInstIntTransition
    {266, 1, {19116, 19115}, {Std(25786), In(1, kInt, 25787, 25788), In(2, kInt, 25789, 25790),
        In(3, kInt, 25791, 25792), Out(1, kTrigger, 25793)}},
    // CInstNoteNameToInt
    {267, 3, {19114}, {Std(23669), In(1, kString, 23670), Out(1, kInt, 23671)}},
    // CInstStateMachine
    {268, 1, {19116}, {Std(25955), In(1, kInt, 25956), In(2, kString, 25957), In(3, kTrigger, 25958),
        Out(1, kInt, 25959), Out(2, kBoolean, 25960)}},
    // CInstBitmapArray
    {269, 3, {19107}, {Std(20211), In(1, kString, 20215), In(2, kInt, 20216), In(3, kTrigger, 20217, 20218),
        In(4, kString, 20219, 20220), In(5, kTrigger, 20221, 20222), Out(1, kBitmapArray, 20223),
        Out(2, kTrigger, 20224)}},
    // CInstBitmapGetAt
    {270, 1, {19107}, {Std(22170), In(1, kBitmapArray, 22171), In(2, kInt, 22173, 22181), In(3, kTrigger, 22191, 22199),
        Out(1, kBitmap, 22208), Out(2, kTrigger, 22213)}},
    // CInstFindFiles
    {271, 1, {19109}, {Std(21753), In(1, kString, 21754, 21756), In(2, kTrigger, 21766, 21775),
        Out(1, kStringArray, 21776), Out(2, kInt, 21777), Out(3, kTrigger, 21778)}},
    // CInstIntLoop
    {272, 1, {19105, 19115}, {Std(22931), In(1, kInt, 22933, 22934), In(2, kInt, 22936, 22937),
        In(3, kTrigger, 22938, 22939), In(4, kBoolean, 22940, 22941), Out(1, kInt, 22942), Out(2, kTrigger, 22943),
        Out(3, kTrigger, 22935)}},
    // CInstStringGetAt
    {273, 1, {19104, 19113}, {Std(22172), In(1, kStringArray, 22174), In(2, kInt, 22175), In(3, kTrigger, 22176, 22177),
        Out(1, kString, 22178), Out(2, kTrigger, 22179)}},
    // CInstBitmapSave
    {274, 1, {19107}, {Std(25149), In(1, kBitmap, 25150), In(2, kString, 25152, 25160), In(3, kTrigger, 25161, 25162),
        In(4, kString, 25163, 25164), Out(1, kTrigger, 25165)}},
    // CInstBitmapResize
    {275, 1, {19107}, {Std(25048), In(1, kBitmap, 25049), In(2, kFloat, 25050, 25051), In(3, kTrigger, 25052, 25053),
        Out(1, kBitmap, 25054), Out(2, kTrigger, 25055)}},
    // CInstBitmapDrawToBitmap
    {278, 3, {19107}, {Std(21463), In(1, kBitmap, 21464, 21465), In(2, kFloat, 21466, 21467),
        In(3, kTrigger, 21468, 21469), Out(1, kBitmap, 21470), Out(2, kView, 21471), Out(3, kTrigger, 21472)}},
    // CInstBitmapArray2
    {280, 3, {19107}, {Std(20212), In(1, kBitmap, 20225), In(2, kInt, 20226), In(3, kTrigger, 20227, 20228),
        In(4, kString, 20229, 20230), In(5, kTrigger, 20231, 20232), Out(1, kBitmapArray, 20233),
        Out(2, kTrigger, 20234)}},
    // CInstBitmapSH
    {281, 1, {19107}, {Std(25339), In(1, kBitmap, 25340), In(2, kTrigger, 25341, 25342), In(3, kString, 25343, 25344),
        Out(1, kBitmap, 25345), Out(2, kTrigger, 25346)}},
    // CInstBitmapCreate
    {282, 1, {19107}, {Std(20510), In(1, kInt, 20511, 20512), In(2, kInt, 20516, 20517), In(3, kFloat, 20518, 20519),
        In(4, kTrigger, 20520, 20521), In(5, kTrigger, 20522, 20523), Out(1, kBitmap, 20513), Out(2, kView, 20514),
        Out(3, kTrigger, 20515)}},
    // CInstFloatPitchToFreq
    {283, 1, {19103}, {Converter(kFloat, kFloat, "P-F", 7)}},
    // CInstShellExecute
    {286, 1, {19109}, {Std(21640), In(1, kString, 21641, 21642), In(2, kString, 21643, 21644),
        In(3, kTrigger, 21645, 21646), In(4, kBoolean, 21647, 21648), Out(1, kTrigger, 21649)}},
    // CInstTextSave
    {287, 1, {19109}, {Std(25151), In(1, kString, 25153, 25154), In(2, kString, 25155, 25156),
        In(3, kTrigger, 25157, 25158), Out(1, kTrigger, 25159)}},
    // CInstTextLoad
    {288, 1, {19109}, {Std(22910), In(1, kString, 22912, 22913), In(2, kTrigger, 22914, 22915), Out(1, kString, 22916),
        Out(2, kTrigger, 22917)}},
    // CInstStreamMath
    {294, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "Div")}},
    // CInstStreamMath
    {295, 1, {19103}, {Operator(kStream, kStream, kStream, 0xffffffff, 0xff0000ff, "Sub")}},
};

}  // namespace

// Gives a view of the table, not a copy. The rows and the step lists behind them live as long as
// the program, so the span may be kept. Copying a SymbolRow does not copy its steps, since an
// initializer_list just refers to them. As an example, the row of id 12 holds flags 1, one
// category and six steps: the Std start, four inputs and one output, which makes IsStandardRow
// true. The row of id 11 holds a single EditArea step with width 14, so IsStandardRow is false.
std::span<const SymbolRow> SymbolRowsPart1() { return kRows; }

// The surface matters just to the rows that start with Std, whose labels are measured on it; with
// a null surface they are created but not laid out, while template and hand-placed rows come out
// the same. An exception from a row reaches the caller and ends the run: if a step of id 12
// throws, the rows of ids 1, 6, 8 and 11 are done, the symbol of 12 has been through the layout
// attempt, and the rows from 15 on are not started.
void DefineSymbolsPart1(SymbolTable& table, Gdiplus::Graphics* surface) {
    // The array converts to a span that takes its length from the array type, so a row added to
    // the table is picked up without a count to maintain. Rows are handled in table order. Id 17
    // shows the path of one: Std sets up the symbol, Out adds the trigger output, two rounded
    // rectangles follow, the first reaching 0.1 beyond the second on each side, then flags 3 and
    // category 19115 are set, and finally the layout runs.
    DefineSymbolsFromRows(table, surface, kRows);
}
