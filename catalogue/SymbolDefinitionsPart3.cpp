/*
 * Holds a constant table of symbol descriptions for component types with ids from 1000 to 1199,
 * and hands it out in two ways: as a read-only view, or by passing it with a table and a drawing
 * surface to the shared row-defining routine. Both ways use the same array, so an edited row
 * reaches both. A row is pure data: the ids, flags, category numbers and drawing or connector
 * steps sit here, while the code that acts on them is shared. Ids ascend with gaps, so a row's
 * position can't be worked out from its id: 1006 is at index 6, but 1013 is at index 7.
 */
#include "catalogue/SymbolDefinitionsPart3.h"

#include "catalogue/ConnectorTypes.h"

namespace {

using namespace symbol_steps;
using namespace connector_types;

// Connector order is what stored links address: never reorder, insert or drop an In/Out.
// Each row: id, flags, categories, steps. The class comment names what the factory of the id makes.
const SymbolRow kRows[] = {
    // CInstStringBinaryToHex
    {1000, 1, {19114}, {Converter(kString, kString, "B2Hex", 8)}},
    // CInstHexToBinary
    {1001, 1, {19114}, {Converter(kString, kString, "Hex2B", 8)}},
    // CInstColorToHSV
    {1002, 1, {19108}, {Std(25963), In(1, kColour), Out(1, kString, 25964, 25965), Out(2, kInt, 25966, 25967),
        Out(3, kInt, 25968, 25969), Out(4, kInt, 25970, 25971)}},
    // CInstHSVToColor
    {1003, 1, {19108}, {Std(22467), In(1, kString, 22468, 22469), In(2, kInt, 22470, 22471), In(3, kInt, 22472, 22473),
        In(4, kInt, 22474, 22475), Out(1, kColour, 22476, 22477)}},
    // CInstASIOPanel
    {1004, 1, {19102}, {Std(20909), In(1, kTrigger, 20910, 20911), Out(1, kBoolean, 20912, 20913)}},
    // CInstEmacsysGSM
    {1005, 1, {19100}, {Std(21974), In(1, kInt, 21975, 21976), In(2, kString, 21987, 21992),
        In(3, kString, 21993, 21994), In(4, kTrigger, 21995, 21996), In(5, kTrigger, 21997, 21998),
        In(6, kTrigger, 21977, 21978), Out(1, kInt, 21979, 21980), Out(2, kInt, 21981, 21982),
        Out(3, kInt, 21983, 21984), Out(4, kInt, 21985, 21986), Out(5, kStringArray, 21988, 21989),
        Out(6, kStringArray, 21990, 21991)}},
    // CInstIfThenElse
    {1006, 1, {19105}, {Std(22521), In(1, kString, 22524, 22525), In(2, kString, 22530, 22531),
        In(3, kString, 22532, 22533), In(4, kStringArray, 22534, 22535), In(5, kStringArray, 22536, 22537),
        In(6, kString, 22526, 22527), Out(1, kString, 22528, 22529)}},
    // CInstLabJack
    {1013, 1, {19100}, {Std(22649), In(1, kTrigger, 22650, 22651), In(2, kString, 22662, 22673),
        In(3, kString, 22684, 22695), In(4, kTrigger, 22706, 22717), In(5, kInt, 22654, 22655),
        In(6, kString, 22656, 22657), In(7, kInt, 22658, 22659), In(8, kTrigger, 22660, 22661),
        In(9, kInt, 22663, 22664, 2), In(11, kFloat, 22665, 22666, 2), In(12, kFloat, 22667, 22668, 2),
        In(13, kGreyBoolean, 22669, 22670, 2), In(14, kGreyBoolean, 22671, 22672, 2),
        In(15, kGreyBoolean, 22674, 22675, 2), In(16, kGreyBoolean, 22676, 22677, 2),
        In(17, kGreyBoolean, 22678, 22679, 2), In(18, kGreyBoolean, 22680, 22681, 2),
        In(19, kGreyBoolean, 22682, 22683, 2), In(20, kGreyBoolean, 22685, 22686, 2),
        In(21, kGreyBoolean, 22687, 22688, 2), In(22, kGreyBoolean, 22689, 22690, 2),
        In(23, kGreyBoolean, 22691, 22692, 2), In(24, kGreyBoolean, 22693, 22694, 2),
        In(25, kGreyBoolean, 22696, 22697, 2), In(26, kGreyBoolean, 22698, 22699, 2),
        In(27, kGreyBoolean, 22700, 22701, 2), In(28, kGreyBoolean, 22702, 22703, 2), Out(1, kBoolean, 22728, 22739),
        Out(2, kFloat, 22652, 22653), Out(9, kFloat, 22704, 22705), Out(10, kFloat, 22707, 22708),
        Out(11, kFloat, 22709, 22710), Out(12, kFloat, 22711, 22712), Out(13, kBoolean, 22713, 22714),
        Out(14, kBoolean, 22715, 22716), Out(15, kBoolean, 22718, 22719), Out(16, kBoolean, 22720, 22721),
        Out(17, kBoolean, 22722, 22723), Out(18, kBoolean, 22724, 22725), Out(19, kBoolean, 22726, 22727),
        Out(20, kBoolean, 22729, 22730), Out(21, kBoolean, 22731, 22732), Out(22, kBoolean, 22733, 22734),
        Out(23, kBoolean, 22735, 22736), Out(24, kBoolean, 22737, 22738), Out(25, kBoolean, 22740, 22741),
        Out(26, kBoolean, 22742, 22743), Out(27, kBoolean, 22744, 22745), Out(28, kBoolean, 22746, 22747)}},
    // CInstLabJackLV
    {1014, 1, {19100}, {Std(22748), In(1, kTrigger, 22749, 22750), In(2, kString, 22767, 22778),
        In(3, kString, 22789, 22800), In(4, kTrigger, 22811, 22822), In(5, kInt, 22759, 22760),
        In(6, kString, 22761, 22762), In(7, kInt, 22763, 22764), In(8, kTrigger, 22765, 22766),
        In(9, kInt, 22768, 22769), In(11, kFloat, 22770, 22771), In(12, kFloat, 22772, 22773),
        In(13, kGreyBoolean, 22774, 22775, 2), In(14, kGreyBoolean, 22776, 22777, 2),
        In(15, kGreyBoolean, 22779, 22780, 2), In(16, kGreyBoolean, 22781, 22782, 2),
        In(17, kGreyBoolean, 22783, 22784, 2), In(18, kGreyBoolean, 22785, 22786, 2),
        In(19, kGreyBoolean, 22787, 22788, 2), In(20, kGreyBoolean, 22790, 22791, 2),
        In(21, kGreyBoolean, 22792, 22793, 2), In(22, kGreyBoolean, 22794, 22795, 2),
        In(23, kGreyBoolean, 22796, 22797, 2), In(24, kGreyBoolean, 22798, 22799, 2),
        In(25, kGreyBoolean, 22801, 22802, 2), In(26, kGreyBoolean, 22803, 22804, 2),
        In(27, kGreyBoolean, 22805, 22806, 2), In(28, kGreyBoolean, 22807, 22808, 2),
        In(29, kGreyBoolean, 22809, 22810, 2), In(30, kGreyBoolean, 22812, 22813, 2),
        In(31, kGreyBoolean, 22814, 22815, 2), In(32, kGreyBoolean, 22816, 22817, 2), Out(1, kBoolean, 22833, 22844),
        Out(2, kFloat, 22751, 22758), Out(13, kBoolean, 22818, 22819), Out(14, kBoolean, 22820, 22821),
        Out(15, kBoolean, 22823, 22824), Out(16, kBoolean, 22825, 22826), Out(17, kBoolean, 22827, 22828),
        Out(18, kBoolean, 22829, 22830), Out(19, kBoolean, 22831, 22832), Out(20, kBoolean, 22834, 22835),
        Out(21, kBoolean, 22836, 22837), Out(22, kBoolean, 22838, 22839), Out(23, kBoolean, 22840, 22841),
        Out(24, kBoolean, 22842, 22843), Out(25, kBoolean, 22845, 22846), Out(26, kBoolean, 22847, 22848),
        Out(27, kBoolean, 22849, 22850), Out(28, kBoolean, 22851, 22852), Out(29, kBoolean, 22853, 22854),
        Out(30, kBoolean, 22752, 22753), Out(31, kBoolean, 22754, 22755), Out(32, kBoolean, 22756, 22757)}},
    // CInstMeasureText
    {1015, 1, {19108}, {Std(23292), In(1, kString, 23293, 23294), In(2, kArea, 23295, 23296),
        In(3, kFont, 23297, 23298), In(4, kStringFormat, 23299, 23300), Out(1, kArea, 23301, 23302)}},
    // No factory
    {1018, 1, {19100}, {Std(25501), In(1, kString, 25502, 25503), In(2, kTrigger, 25514, 25521),
        In(3, kTrigger, 25522, 25523), In(4, kTrigger, 25524, 25525), In(5, kTrigger, 25526, 25527),
        In(6, kBoolean, 25504, 25505), In(7, kTrigger, 25506, 25507), In(8, kFloat, 25508, 25509),
        Out(1, kBitmap, 25510, 25511), Out(2, kMono, 25512, 25513), Out(3, kMono, 25515, 25516),
        Out(4, kString, 25517, 25518), Out(5, kFloat, 25519, 25520)}},
    // CInstBooleanXOr
    {1020, 1, {19116}, {Operator(kBoolean, kBoolean, kBoolean, 0xff006000, 0xffffffff, "Xor")}},
    // CInstIntXOr
    {1021, 1, {19103}, {Operator(kInt, kInt, kInt, 0xff006000, 0xffffffff, "Xor")}},
    // CInstIntOr
    {1022, 1, {19103}, {Operator(kInt, kInt, kInt, 0xff006000, 0xffffffff, "BitOr")}},
    // CInstIntNot
    {1023, 1, {19103}, {Converter(kInt, kInt, "Not", 7)}},
    // CInstXimea
    {1024, 1, {19107}, {Std(26326), In(1, kInt, 26327, 26328), In(2, kTrigger, 26339, 26344),
        In(3, kTrigger, 26345, 26346), In(4, kTrigger, 26347, 26348), In(5, kInt, 26349, 26350),
        In(6, kInt, 26329, 26330), In(7, kInt, 26331, 26332), In(8, kInt, 26333, 26334), In(9, kInt, 26335, 26336),
        In(10, kFloat, 26337, 26338), In(11, kInt, 26340, 26341), Out(1, kBitmap, 26342, 26343)}},
    // CInstMCDAQ1208FS
    {1025, 1, {19100}, {Std32(23071), In(1, kInt, 23072, 23073), In(2, kString, 23084, 23095),
        In(3, kTrigger, 23106, 23117), In(5, kInt, 23128, 23139, 2), In(6, kInt, 23150, 23161, 2),
        In(13, kGreyBoolean, 23076, 23077, 2), In(14, kGreyBoolean, 23078, 23079, 2),
        In(15, kGreyBoolean, 23080, 23081, 2), In(16, kGreyBoolean, 23082, 23083, 2),
        In(17, kGreyBoolean, 23085, 23086, 2), In(18, kGreyBoolean, 23087, 23088, 2),
        In(19, kGreyBoolean, 23089, 23090, 2), In(20, kGreyBoolean, 23091, 23092, 2),
        In(21, kGreyBoolean, 23093, 23094, 2), In(22, kGreyBoolean, 23096, 23097, 2),
        In(23, kGreyBoolean, 23098, 23099, 2), In(24, kGreyBoolean, 23100, 23101, 2),
        In(25, kGreyBoolean, 23102, 23103, 2), In(26, kGreyBoolean, 23104, 23105, 2),
        In(27, kGreyBoolean, 23107, 23108, 2), In(28, kGreyBoolean, 23109, 23110, 2), In(29, kTrigger, 23164, 23165, 2),
        Out(1, kString, 23074, 23075), Out(5, kFloat, 23111, 23112), Out(6, kFloat, 23113, 23114),
        Out(7, kFloat, 23115, 23116), Out(8, kFloat, 23118, 23119), Out(9, kFloat, 23120, 23121),
        Out(10, kFloat, 23122, 23123), Out(11, kFloat, 23124, 23125), Out(12, kFloat, 23126, 23127),
        Out(13, kBoolean, 23129, 23130), Out(14, kBoolean, 23131, 23132), Out(15, kBoolean, 23133, 23134),
        Out(16, kBoolean, 23135, 23136), Out(17, kBoolean, 23137, 23138), Out(18, kBoolean, 23140, 23141),
        Out(19, kBoolean, 23142, 23143), Out(20, kBoolean, 23144, 23145), Out(21, kBoolean, 23146, 23147),
        Out(22, kBoolean, 23148, 23149), Out(23, kBoolean, 23151, 23152), Out(24, kBoolean, 23153, 23154),
        Out(25, kBoolean, 23155, 23156), Out(26, kBoolean, 23157, 23158), Out(27, kBoolean, 23159, 23160),
        Out(28, kBoolean, 23162, 23163), Out(29, kInt, 23166, 23167)}},
    // CInstPhidgets2_2_2
    {1026, 1, {19100}, {Std(24267), In(1, kTrigger, 24268, 24269), In(2, kString, 24278, 24279),
        In(4, kBoolean, 24280, 24281), In(5, kBoolean, 24282, 24283), Out(1, kBoolean, 24284, 24285),
        Out(2, kInt, 24270, 24271), Out(3, kInt, 24272, 24273), Out(4, kBoolean, 24274, 24275),
        Out(5, kBoolean, 24276, 24277)}},
    // CInstPhidgetsGPS
    {1027, 1, {19100}, {Std(24097), In(1, kTrigger, 24098, 24099), In(2, kString, 24108, 24109),
        Out(1, kBoolean, 24110, 24111), Out(2, kBoolean, 24112, 24113), Out(3, kFloat, 24114, 24115),
        Out(4, kFloat, 24100, 24101), Out(5, kFloat, 24102, 24103), Out(6, kFloat, 24104, 24105),
        Out(7, kFloat, 24106, 24107)}},
    // CInstPhidgetsFreqCtr
    {1028, 1, {19100}, {Std(24006), In(1, kTrigger, 24007, 24008), In(2, kString, 24019, 24030), InGroup(3, 4, "0"),
        In(3, kBoolean, 24035, 24036), In(4, kInt, 24037, 24038), In(5, kInt, 24039, 24040),
        In(6, kTrigger, 24009, 24010), InGroup(7, 4, "1"), In(7, kBoolean, 24011, 24012), In(8, kInt, 24013, 24014),
        In(9, kInt, 24015, 24016), In(10, kTrigger, 24017, 24018), Out(1, kBoolean, 24020, 24021),
        Out(3, kFloat, 24022, 24023), Out(4, kInt, 24024, 24025), Out(5, kInt, 24026, 24027),
        Out(7, kFloat, 24028, 24029), Out(8, kInt, 24031, 24032), Out(9, kInt, 24033, 24034)}},
    // CInstPhidgetsAnalog
    {1029, 1, {19100}, {Std(24041), In(1, kTrigger, 24042, 24043), In(2, kString, 24054, 24057), InGroup(3, 2, "0"),
        In(3, kBoolean, 24058, 24059), In(4, kFloat, 24060, 24061), InGroup(5, 2, "1"), In(5, kBoolean, 24062, 24063),
        In(6, kFloat, 24044, 24045), InGroup(7, 2, "2"), In(7, kBoolean, 24046, 24047), In(8, kFloat, 24048, 24049),
        InGroup(9, 2, "3"), In(9, kBoolean, 24050, 24051), In(10, kFloat, 24052, 24053),
        Out(1, kBoolean, 24055, 24056)}},
    // CInstPhidgetsBridge
    {1030, 1, {19100}, {Std(24064), In(1, kTrigger, 24065, 24066), In(2, kString, 24077, 24088),
        In(3, kInt, 24091, 24092), InGroup(4, 2, ""), In(4, kBoolean, 24093, 24094), In(5, kInt, 24095, 24096),
        InGroup(6, 2, ""), In(6, kBoolean, 24067, 24068), In(7, kInt, 24069, 24070), InGroup(8, 2, ""),
        In(8, kBoolean, 24071, 24072), In(9, kInt, 24073, 24074), InGroup(10, 2, ""), In(10, kBoolean, 24075, 24076),
        In(11, kInt, 24078, 24079), Out(1, kBoolean, 24080, 24081), Out(4, kFloat, 24082, 24083),
        Out(6, kFloat, 24084, 24085), Out(8, kFloat, 24086, 24087), Out(10, kFloat, 24089, 24090)}},
    // CInstMCDAQ1608FS
    {1031, 1, {19100}, {Std32(23168), In(1, kInt, 23169, 23170), In(2, kString, 23181, 23192),
        In(3, kTrigger, 23203, 23214, 2), In(11, kGreyBoolean, 23227, 23228, 2), In(12, kGreyBoolean, 23171, 23172, 2),
        In(13, kGreyBoolean, 23173, 23174, 2), In(14, kGreyBoolean, 23175, 23176, 2),
        In(15, kGreyBoolean, 23177, 23178, 2), In(16, kGreyBoolean, 23179, 23180, 2),
        In(17, kGreyBoolean, 23182, 23183, 2), In(18, kGreyBoolean, 23184, 23185, 2), In(19, kTrigger, 23221, 23222, 2),
        Out(1, kString, 23225, 23226), Out(3, kFloat, 23186, 23187), Out(4, kFloat, 23188, 23189),
        Out(5, kFloat, 23190, 23191), Out(6, kFloat, 23193, 23194), Out(7, kFloat, 23195, 23196),
        Out(8, kFloat, 23197, 23198), Out(9, kFloat, 23199, 23200), Out(10, kFloat, 23201, 23202),
        Out(11, kBoolean, 23204, 23205), Out(12, kBoolean, 23206, 23207), Out(13, kBoolean, 23208, 23209),
        Out(14, kBoolean, 23210, 23211), Out(15, kBoolean, 23212, 23213), Out(16, kBoolean, 23215, 23216),
        Out(17, kBoolean, 23217, 23218), Out(18, kBoolean, 23219, 23220), Out(19, kInt, 23223, 23224)}},
    // CInstOWL
    {1032, 1, {19100}, {Std(23836), In(1, kTrigger, 23839, 23840), In(2, kTrigger, 23847, 23848),
        In(5, kInt, 23849, 23850), Out(1, kBoolean, 23851, 23852), Out(2, kString, 23853, 23854),
        Out(3, kIntArray, 23841, 23842), Out(4, kFloatArray, 23843, 23844), Out(5, kFloat, 23845, 23846)}},
    // CInstStreamRubyToMono
    {1033, 3, {19114}, {PlainBar(kValue, kMono, "ToMono")}},
    // CInstStreamToRuby
    {1034, 3, {19114}, {PlainBar(kMono, kValue, "ToFrame")}},
    // CInstStreamRubyToMono
    {1035, 3, {19109}, {Std(25170), Out(1, kValue, 25171, 25172)}},
    // CInstStreamToRuby
    {1036, 3, {19114}, {Std(23504), In(1, kMono, 23505, 23506), In(2, kValue, 23507, 23508),
        Out(1, kValue, 23509, 23510)}},
    // CInstNetvoxUSB
    {1037, 3, {19100}, {Std32(23775), In(1, kTrigger, 23778, 23779), In(2, kInt, 23780, 23781),
        In(3, kInt, 23782, 23783), Out(1, kBoolean, 23784, 23785), Out(2, kString, 23786, 23787)}},
    // CInstNetvoxPowerOutlet
    {1038, 3, {19100}, {Std32(23723), In(1, kString, 23724, 23725), In(2, kTrigger, 23736, 23741),
        In(3, kTrigger, 23742, 23743), In(4, kBoolean, 23744, 23745), In(5, kTrigger, 23746, 23747),
        Out(1, kString, 23726, 23727), Out(2, kInt, 23728, 23729), Out(3, kBoolean, 23730, 23731),
        Out(4, kInt, 23732, 23733), Out(5, kInt, 23734, 23735), Out(6, kInt, 23737, 23738),
        Out(7, kFloat, 23739, 23740)}},
    // CInstNetvoxTempSensor
    {1039, 3, {19100}, {Std32(23750), In(1, kString, 23751, 23752), In(2, kTrigger, 23763, 23766),
        In(3, kTrigger, 23767, 23768), In(4, kInt, 23769, 23770), In(5, kInt, 23771, 23772), In(6, kInt, 23753, 23754),
        Out(1, kString, 23755, 23756), Out(2, kInt, 23757, 23758), Out(3, kFloat, 23759, 23760),
        Out(4, kFloat, 23761, 23762), Out(5, kInt, 23764, 23765)}},
    // CInstNetvoxAlarmSecurity
    {1040, 3, {19100}, {Std32(23677), In(1, kString, 23678, 23679), In(2, kTrigger, 23690, 23693),
        In(3, kTrigger, 23694, 23695), In(4, kInt, 23696, 23697), Out(1, kString, 23698, 23699),
        Out(2, kInt, 23680, 23681), Out(3, kString, 23682, 23683), Out(4, kInt, 23684, 23685),
        Out(5, kBoolean, 23686, 23687), Out(6, kBoolean, 23688, 23689), Out(7, kBoolean, 23691, 23692)}},
    // CInstNetvoxLightSensor
    {1041, 3, {19100}, {Std32(23702), In(1, kString, 23703, 23704), In(2, kTrigger, 23713, 23714),
        In(3, kTrigger, 23715, 23716), In(4, kInt, 23717, 23718), In(5, kInt, 23719, 23720), In(6, kInt, 23705, 23706),
        Out(1, kString, 23707, 23708), Out(2, kInt, 23709, 23710), Out(3, kInt, 23711, 23712)}},
    // CInstAllAdd
    {1042, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Add")}},
    // CInstAllSubtract
    {1043, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Sub")}},
    // CInstAllMultiply
    {1044, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Mult")}},
    // CInstAllDivide
    {1045, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Div")}},
    // CInstAllMax
    {1046, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "M")}},
    // CInstAllMin
    {1047, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "m")}},
    // CInstAllCompare
    {1048, 1, {19116}, {Operator(kTemplate, kTemplate, kBoolean, 0xff006000, 0xffffffff, "=")}},
    // CInstAllCompare
    {1049, 1, {19116}, {Operator(kTemplate, kTemplate, kBoolean, 0xff006000, 0xffffffff, "<")}},
    // CInstAllCompare
    {1050, 1, {19116}, {Operator(kTemplate, kTemplate, kBoolean, 0xff006000, 0xffffffff, "<=")}},
    // CInstAllCompare
    {1051, 1, {19116}, {Operator(kTemplate, kTemplate, kBoolean, 0xff006000, 0xffffffff, ">")}},
    // CInstAllCompare
    {1052, 1, {19116}, {Operator(kTemplate, kTemplate, kBoolean, 0xff006000, 0xffffffff, ">=")}},
    // CInstAllTSwitch
    {1053, 1, {19115}, {Operator(kTemplate, kTrigger, kTemplate, 0xff006000, 0xffffffff, "T")}},
    // CInstAllLSwitch
    {1054, 1, {19115}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "L")}},
    // CInstExeBackCol
    {1055, 1, {19108}, {Std(20152), In(1, kColour, 20153, 20154)}},
    // CInstAllTriggerBlocker
    {1056, 1, {19115}, {Converter(kTemplate, kTemplate, ">>>", 7)}},
    // CInstAllSelect
    {1057, 1, {19105}, {Caption(20600), Body(-1, 0, 6, 6), FilledEllipse(1, 1, 2, 2, 0xff006000),
        Text(1.05f, 1.15f, 2, 2, "S", 1.375f, 0xffffffff), InputAt(1, kTemplate, 20601), InputAt(3, kTemplate, 20602),
        InputAt(5, kBoolean), OutputAt(2, kTemplate)}},
    // CInstAllChanged
    {1058, 1, {19115}, {Converter(kTemplate, kTemplate, "Change", 8)}},
    // CInstAllArrayBuilder
    {1059, 1, {19114, 19113}, {Caption(20916), Body(-1, 0, 8, 5), InputAt(3, kTemplate), OutputAt(3, kTemplate)}},
    // CInstAllTriggerSwitch
    {1060, 1, {19115}, {Caption(25809), Body(-1, 0, 6, 4), FilledRect(0, 0, 4, 2, 0xff006000),
        Text(0.1f, 0.1f, 4, 2, ">>", 1.1f, 0xffffffff), InputAt(1, kTemplate), InputAt(3, kBoolean),
        OutputAt(1, kTemplate)}},
    // CInstDSInDevices
    {1061, 1, {19109}, {Std(21524), Out(1, kInt, 21525), Out(2, kStringArray, 21526)}},
    // CInstDSInSelect
    {1062, 1, {19102}, {Std(21527), In(1, kInt, 21530, 21531), Out(1, kInt, 21532)}},
    // CInstAllArraySplit
    {1063, 1, {19114, 19113}, {Caption(25428), Body(-1, 0, 8, 5), InputAt(3, kTemplate), OutputAt(3, kTemplate)}},
    // CInstDMX
    {1064, 1, {19100}, {Std(21318), In(1, kInt, 21321, 21322), In(2, kTrigger, 21325, 21326),
        In(3, kTrigger, 21327, 21328), In(4, kString, 21329, 21330), In(5, kTrigger, 21331, 21332),
        Out(1, kString, 21323, 21324)}},
    // CInstHID
    {1065, 1, {19100}, {Std(22435), In(1, kInt, 22438, 22439), In(2, kTrigger, 22450, 22453),
        In(3, kTrigger, 22454, 22455), In(4, kString, 22456, 22457), In(5, kTrigger, 22458, 22459),
        In(6, kTrigger, 22440, 22441), Out(1, kBoolean, 22442, 22443), Out(2, kStringArray, 22444, 22445),
        Out(3, kStringArray, 22446, 22447), Out(4, kStringArray, 22448, 22449), Out(5, kString, 22451, 22452)}},
    // CInstSchematicFolder
    {1066, 3, {19109}, {Std(21730), Out(1, kString, 21731, 21732), Out(2, kString, 21733, 21734)}},
    // CInstFocusMode
    {1067, 1, {19109}, {Std(22101), In(1, kTrigger, 22102, 22103)}},
    // CInstAboutToClose
    {1068, 1, {19115}, {Std(20873), In(1, kBoolean, 20874, 20875), In(2, kTrigger, 20876, 20877),
        Out(1, kTrigger, 20878, 20879)}},
    // CInstFrameDll
    {1069, 0, {19106}, {Std(21282), In(1, kValue, 21283, 21285), In(2, kString, 21310, 21311),
        In(3, kString, 21312, 21313), In(4, kFloatArray, 21314, 21315), Out(1, kValue, 21316, 21317)}},
    // CInstExternalDll
    {1070, 1, {19109}, {Std(21284), In(1, kString, 21286, 21287), In(2, kString, 21298, 21303),
        In(3, kBoolean, 21304, 21305), In(4, kTrigger, 21306, 21307), In(5, kTrigger, 21308, 21309),
        In(6, kValue, 21288, 21289), Out(1, kBoolean, 21290, 21291), Out(2, kBoolean, 21292, 21293),
        Out(3, kBoolean, 21294, 21295), Out(4, kInvisible, 21296, 21297), Out(5, kInvisible, 21299, 21300),
        Out(6, kInvisible, 21301, 21302)}},
    // CInstAllTeachingGoal
    {1071, 1, {19101}, {Sink(kTrigger, "Goal")}},
    // CInstGoalProgress
    {1072, 1, {19101}, {Std(22232), In(1, kTrigger, 22235, 22236), Out(1, kInt, 22237, 22238),
        Out(2, kInt, 22239, 22240), Out(3, kString, 22241, 22242)}},
    // CInstMCDAQUSBTEMP
    {1073, 1, {19100}, {Std32(23229), In(1, kInt, 23230, 23231), In(2, kString, 23242, 23253),
        In(3, kTrigger, 23264, 23275), In(11, kGreyBoolean, 23284, 23285, 2), In(12, kGreyBoolean, 23232, 23233, 2),
        In(13, kGreyBoolean, 23234, 23235, 2), In(14, kGreyBoolean, 23236, 23237, 2),
        In(15, kGreyBoolean, 23238, 23239, 2), In(16, kGreyBoolean, 23240, 23241, 2),
        In(17, kGreyBoolean, 23243, 23244, 2), In(18, kGreyBoolean, 23245, 23246, 2), Out(1, kString, 23282, 23283),
        Out(3, kFloat, 23247, 23248), Out(4, kFloat, 23249, 23250), Out(5, kFloat, 23251, 23252),
        Out(6, kFloat, 23254, 23255), Out(7, kFloat, 23256, 23257), Out(8, kFloat, 23258, 23259),
        Out(9, kFloat, 23260, 23261), Out(10, kFloat, 23262, 23263), Out(11, kBoolean, 23265, 23266),
        Out(12, kBoolean, 23267, 23268), Out(13, kBoolean, 23269, 23270), Out(14, kBoolean, 23271, 23272),
        Out(15, kBoolean, 23273, 23274), Out(16, kBoolean, 23276, 23277), Out(17, kBoolean, 23278, 23279),
        Out(18, kBoolean, 23280, 23281)}},
    // CInstBrixel
    {1074, 1, {19100}, {Std(21999), In(1, kTrigger, 22002, 22005), In(2, kString, 22016, 22027),
        In(3, kBoolean, 22038, 22049), In(4, kBoolean, 22060, 22069), In(5, kBoolean, 22070, 22071),
        In(6, kBoolean, 22006, 22007), In(7, kInt, 22008, 22009), In(8, kInt, 22010, 22011), In(9, kInt, 22012, 22013),
        In(10, kInt, 22014, 22015), In(11, kInt, 22017, 22018), In(12, kInt, 22019, 22020), In(13, kInt, 22021, 22022),
        In(14, kInt, 22023, 22024), In(15, kInt, 22025, 22026), Out(1, kBoolean, 22028, 22029),
        Out(2, kString, 22030, 22031), Out(3, kBoolean, 22032, 22033), Out(4, kBoolean, 22034, 22035),
        Out(5, kBoolean, 22036, 22037), Out(6, kBoolean, 22039, 22040), Out(7, kInt, 22041, 22042),
        Out(8, kInt, 22043, 22044), Out(9, kInt, 22045, 22046), Out(10, kInt, 22047, 22048),
        Out(11, kBoolean, 22050, 22051), Out(12, kBoolean, 22052, 22053), Out(13, kBoolean, 22054, 22055),
        Out(14, kBoolean, 22056, 22057), Out(15, kInvisible, 22058, 22059), OutGroup(16, 4, "Claws"),
        Out(16, kInt, 22061, 22062), Out(17, kInt, 22063, 22064), Out(18, kInt, 22065, 22066),
        Out(19, kInt, 22067, 22068)}},
    // CInstBrixDigitalIO
    {1075, 1, {19100}, {Std(20739), In(1, kInt, 20740, 20741), In(2, kBoolean, 20750, 20751),
        In(3, kBoolean, 20752, 20753), In(4, kBoolean, 20754, 20755), In(5, kBoolean, 20756, 20757),
        Out(1, kInvisible, 20742, 20743), Out(2, kBoolean, 20744, 20745), Out(3, kBoolean, 20746, 20747),
        Out(4, kBoolean, 20748, 20749)}},
    // CInstBrixTempIR
    {1076, 1, {19100}, {Std(20769), In(1, kInt, 20770, 20771), Out(1, kInvisible, 20772, 20773),
        Out(2, kFloat, 20774, 20775), Out(3, kFloat, 20776, 20777)}},
    // CInstBrixCapSense
    {1077, 1, {19100}, {Std(20728), In(1, kInt, 20729, 20730), Out(1, kInvisible, 20731, 20732),
        OutGroup(2, 2, "Button"), Out(2, kBoolean, 20733, 20734), Out(3, kBoolean, 20735, 20736),
        Out(4, kInt, 20737, 20738)}},
    // CInstBrixRelay
    {1078, 1, {19100}, {Std(20800), In(1, kInt, 20801, 20802), InGroup(2, 2, "Relay"), In(2, kBoolean, 20803, 20804),
        In(3, kBoolean, 20805, 20806), Out(1, kInvisible, 20807, 20808)}},
    // CInstBrix7SegLED
    {1079, 1, {19100}, {Std(20686), In(1, kInt, 20687, 20688), In(2, kInt, 20689, 20690), In(3, kBoolean, 20692, 20694),
        Out(1, kInvisible, 20691, 20693)}},
    // CInstBrixBuzzer
    {1080, 1, {19100}, {Std(20717), In(1, kInt, 20718, 20719), In(2, kInt, 20720, 20721), In(3, kInt, 20722, 20723),
        In(4, kTrigger, 20724, 20725), Out(1, kBoolean, 20726, 20727)}},
    // CInstBrix8x8LED
    {1081, 1, {19100}, {Std(20695), In(1, kInt, 20696, 20697), In(2, kInt, 20698, 20699), In(3, kString, 20700, 20701),
        In(4, kTrigger, 20702, 20703), Out(1, kInvisible, 20704, 20705)}},
    // CInstBrixProximity
    {1082, 1, {19100}, {Std(20793), In(1, kInt, 20794, 20795), Out(1, kInvisible, 20796, 20797),
        Out(2, kFloat, 20798, 20799)}},
    // CInstBrixAccel
    {1083, 1, {19100}, {Std(20706), In(1, kInt, 20707, 20708), Out(1, kInvisible, 20709, 20710), OutGroup(2, 3, "Axis"),
        Out(2, kFloat, 20711, 20712), Out(3, kFloat, 20713, 20714), Out(4, kFloat, 20715, 20716)}},
    // CInstBrixSpeakup
    {1084, 1, {19100}, {Std(20816), In(1, kInt, 20817, 20818), Out(1, kInvisible, 20819, 20820),
        Out(2, kInt, 20821, 20822)}},
    // CInstTriggerToIndex
    {1085, 1, {19115}, {Caption(22553), Body(-1, 0, 8, 5), InputAt(3, kTrigger), OutputAt(3, kInt, 22556)}},
    // CInstBrixGyro
    {1086, 1, {19100}, {Std(20758), In(1, kInt, 20759, 20760), Out(1, kInvisible, 20761, 20762), OutGroup(2, 3, "Axis"),
        Out(2, kInt, 20763, 20764), Out(3, kInt, 20765, 20766), Out(4, kInt, 20767, 20768)}},
    // CInstBrixRFID
    {1087, 1, {19100}, {Std(20809), In(1, kInt, 20810, 20811), Out(1, kInvisible, 20812, 20813),
        Out(2, kString, 20814, 20815)}},
    // CInstBrixSegway
    {1088, 1, {19100}, {Std(20653), In(1, kString, 20654, 20655), In(2, kInt, 20666, 20677), In(3, kInt, 20680, 20681),
        In(4, kFloat, 20682, 20683), In(5, kFloat, 20684, 20685), In(6, kFloat, 20656, 20657),
        In(7, kInt, 20658, 20659), In(8, kInt, 20660, 20661), In(9, kFloat, 20662, 20663), In(10, kFloat, 20664, 20665),
        In(11, kInt, 20667, 20668), In(12, kTrigger, 20669, 20670), In(13, kTrigger, 20671, 20672),
        In(14, kTrigger, 20673, 20674), Out(1, kInvisible, 20675, 20676), Out(2, kFloat, 20678, 20679)}},
    // CInstBrixLEDStrip
    {1089, 1, {19100}, {Std(20782), In(1, kInt, 20783, 20784), In(2, kInt, 20789, 20790), In(3, kInt, 20785, 20786),
        In(4, kInt, 20778, 20779), In(5, kInt, 20787, 20788), In(6, kInt, 20780, 20781), In(7, kTrigger, 20791, 20792),
        Out(1, kInvisible)}},
    // CInstRacing
    {1090, 1, {19100}, {Std(25972), In(1, kBoolean, 25973), Out(1, kBoolean, 25974, 25975),
        Out(2, kString, 25976, 25977)}},
    // CInstDirectInputJoystick
    {1091, 1, {19100}, {Std(26432), In(1, kString, 26437, 26438), In(2, kBoolean, 26439, 26440),
        Out(1, kBoolean, 26441, 26442), Out(2, kIntArray, 26443, 26444), OutGroup(3, 3, 26433),
        Out(3, kFloat, 26445, 26446), Out(4, kFloat, 26447, 26448), Out(5, kFloat, 26449, 26450), OutGroup(6, 3, 26434),
        Out(6, kFloat, 26451, 26452), Out(7, kFloat, 26453, 26454), Out(8, kFloat, 26455, 26456), OutGroup(9, 2, 26435),
        Out(9, kFloat, 26457, 26458), Out(10, kFloat, 26459, 26460), OutGroup(11, 4, 26436),
        Out(11, kFloat, 26461, 26462), Out(12, kFloat, 26463, 26464), Out(13, kFloat, 26465, 26466),
        Out(14, kFloat, 26467, 26468)}},
    // CInstDirectInputJoystickList
    {1092, 1, {19100}, {Std(26423), In(1, kTrigger, 26424, 26425), Out(1, kStringArray, 26426, 26427),
        Out(2, kStringArray, 26428, 26429)}},
    // CInstXBox360
    {1093, 1, {19100}, {Std(26264), In(1, kInt, 26274, 26275), In(2, kBoolean, 26276, 26277), InGroup(3, 2, 26265),
        In(3, kFloat, 26278, 26279), In(4, kFloat, 26280, 26281), Out(1, kBoolean, 26282, 26283), OutGroup(2, 4, 26266),
        Out(2, kBoolean, 26284, 26285), Out(3, kBoolean, 26286, 26287), Out(4, kBoolean, 26288, 26289),
        Out(5, kBoolean, 26290, 26291), OutGroup(6, 4, 26267), Out(6, kBoolean, 26292, 26293),
        Out(7, kBoolean, 26294, 26295), Out(8, kBoolean, 26296, 26297), Out(9, kBoolean, 26298, 26299),
        OutGroup(10, 2, 26268), Out(10, kBoolean, 26300, 26301), Out(11, kBoolean, 26302, 26303),
        OutGroup(12, 2, 26269), Out(12, kBoolean, 26304, 26305), Out(13, kBoolean, 26306, 26307),
        OutGroup(14, 2, 26270), Out(14, kBoolean, 26308, 26309), Out(15, kBoolean, 26310, 26311),
        OutGroup(16, 2, 26271), Out(16, kFloat, 26312, 26313), Out(17, kFloat, 26314, 26315), OutGroup(18, 2, 26272),
        Out(18, kFloat, 26316, 26317), Out(19, kFloat, 26318, 26319), OutGroup(20, 2, 26273),
        Out(20, kFloat, 26320, 26321), Out(21, kFloat, 26322, 26323)}},
    // CInstViewScale
    {1109, 1, {19108}, {Std(21703), In(1, kView), In(2, kFloat, 21704, 21705), Out(1, kView)}},
    // CInstRubyEdit
    {1110, 1, {19117}, {Caption(25091), Body(-1, 0, 22, 18), Area(2, 2, 32, 38, "editArea"), InputAt(1, kString, 25092),
        OutputAt(1, kString, 25093)}},
    // CInstMouseWheel
    {1111, 1, {19108}, {Std(26243), In(1, kMouse, 26244, 26245), Out(1, kFloat, 26246)}},
    // CInstStreamPolyToMonoMin
    {1112, 3, {19114}, {LabelBar(kPoly, kMono, "m")}},
    // CInstStreamPolyToMonoMax
    {1113, 3, {19114}, {LabelBar(kPoly, kMono, "M")}},
    // CInstStreamMathDouble
    {1114, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "Div")}},
    // CInstNetworkServer
    {1115, 1, {19100}, {Std(25213), In(1, kString, 25226, 25227), In(2, kInt, 25214, 25215),
        In(3, kString, 25228, 25237), In(4, kTrigger, 25238, 25239), In(5, kTrigger, 25240, 25241),
        In(6, kString, 25242, 25243), In(7, kBoolean, 25216, 25217), In(8, kTrigger, 25218, 25219),
        In(9, kBoolean, 25220, 25221), In(10, kTrigger, 25222, 25223), Out(1, kBoolean, 25224, 25225),
        Out(2, kString, 25229, 25230), Out(3, kString, 25231, 25232), Out(4, kTrigger, 25233, 25234),
        Out(5, kString, 25235, 25236)}},
    // CInstNetworkClient
    {1116, 1, {19100}, {Std(20828), In(1, kString, 20829, 20830), In(2, kInt, 20843, 20852), In(3, kInt, 20841, 20842),
        In(4, kString, 20853, 20854), In(5, kTrigger, 20855, 20856), In(6, kTrigger, 20857, 20858),
        In(7, kString, 20831, 20832), In(8, kBoolean, 20833, 20834), In(9, kTrigger, 20835, 20836),
        In(10, kBoolean, 20837, 20838), In(11, kTrigger, 20839, 20840), Out(1, kBoolean, 20844, 20845),
        Out(2, kString, 20846, 20847), Out(3, kTrigger, 20848, 20849), Out(4, kString, 20850, 20851)}},
    // CInstVstHostInfo
    {1117, 1, {19121}, {Std(26375), In(1, kString, 26376, 26377), In(2, kString, 26378, 26379),
        In(3, kInt, 26380, 26381), Out(1, kString, 26382, 26383), Out(2, kString, 26384, 26385),
        Out(3, kInt, 26386, 26387)}},
    // CInstStreamMathDouble
    {1118, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "m")}},
    // CInstStreamMathDouble
    {1119, 1, {19103}, {Operator(kStreamDouble, kStreamDouble, kStreamDouble, 0xffffffff, 0xff0000ff, "M")}},
    // CInstStreamRoundDouble
    {1120, 1, {19103}, {Converter(kStreamDouble, kStreamDouble, "Floor", 8)}},
    // CInstStreamRound
    {1121, 1, {19103}, {Converter(kStream, kStream, "Round", 8)}},
    // CInstStreamRound
    {1122, 1, {19103}, {Converter(kStream, kStream, "Floor", 8)}},
    // CInstStreamCompare
    {1123, 3, {19116}, {Operator(kStream, kStream, kStreamBoolean, 0xffffffff, 0xff0000ff, "=")}},
    // CInstStreamCompareDouble
    {1124, 3, {19116}, {Operator(kStreamDouble, kStreamDouble, kStreamBoolean, 0xffffffff, 0xff0000ff, "=")}},
    // CInstStreamCompareDouble
    {1125, 3, {19116}, {Operator(kStreamDouble, kStreamDouble, kStreamBoolean, 0xffffffff, 0xff0000ff, "<")}},
    // CInstStreamCompareDouble
    {1126, 3, {19116}, {Operator(kStreamDouble, kStreamDouble, kStreamBoolean, 0xffffffff, 0xff0000ff, "<=")}},
    // CInstStreamCompareDouble
    {1127, 3, {19116}, {Operator(kStreamDouble, kStreamDouble, kStreamBoolean, 0xffffffff, 0xff0000ff, ">")}},
    // CInstStreamCompareDouble
    {1128, 3, {19116}, {Operator(kStreamDouble, kStreamDouble, kStreamBoolean, 0xffffffff, 0xff0000ff, ">=")}},
    // CInstStreamFloatArrayRead
    {1129, 1, {19114, 19113}, {Std(21677), In(1, kFloatArray, 21678), In(2, kStream, 21679, 21680),
        Out(1, kStream, 21681)}},
    // CInstStreamPackDouble
    {1130, 1, {19114}, {Std(25827), In(1, kMonoDouble, 25830), In(2, kMonoDouble, 25831), In(3, kMonoDouble, 25832),
        In(4, kMonoDouble, 25833), Out(1, kMono4Double, 25834)}},
    // CInstStreamUnpackDouble
    {1131, 1, {19114}, {Std(25843), In(1, kMono4Double, 25846), Out(1, kMonoDouble, 25847), Out(2, kMonoDouble, 25848),
        Out(3, kMonoDouble, 25849), Out(4, kMonoDouble, 25850)}},
    // CInstStreamMathDouble
    {1132, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "1/x", 7)}},
    // CInstStreamMath
    {1133, 3, {19103}, {Converter(kStream, kStream, "Abs", 7)}},
    // CInstStreamMathDouble
    {1134, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Abs", 7)}},
    // CInstStreamMath
    {1135, 3, {19103}, {Converter(kStream, kStream, "Inv", 7)}},
    // CInstStreamMathDouble
    {1136, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Inv", 7)}},
    // CInstStreamMath
    {1137, 3, {19103}, {Converter(kStream, kStream, "Sqrt", 7)}},
    // CInstStreamMathDouble
    {1138, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Sqrt", 7)}},
    // CInstStreamSelect
    {1139, 1, {19105}, {Caption(21198), Body(-1, 0, 6, 6), FilledEllipse(1, 1, 2, 2, 0xffffffff),
        Text(1.05f, 1.15f, 2, 2, "S", 1.375f, 0xff0000ff), InputAt(1, kStream, 21200), InputAt(3, kStream, 21199),
        InputAt(5, kStreamBoolean), OutputAt(2, kStream)}},
    // CInstStreamSelectDouble
    {1140, 1, {19105}, {Caption(21203), Body(-1, 0, 6, 6), FilledEllipse(1, 1, 2, 2, 0xffffffff),
        Text(1.05f, 1.15f, 2, 2, "S", 1.375f, 0xff0000ff), InputAt(1, kStreamDouble, 21205),
        InputAt(3, kStreamDouble, 21204), InputAt(5, kStreamBoolean), OutputAt(2, kStreamDouble)}},
    // CInstStreamDelayDouble
    {1141, 3, {19106}, {Std(21236), In(1, kStreamDouble, 21237), In(2, kInt, 21238, 21239), Out(1, kStreamDouble)}},
    // CInstStreamIsPlaying
    {1142, 3, {19121}, {Std(22621), Out(1, kStreamBoolean, 22622)}},
    // CInstStreamDelaySampleDouble
    {1143, 3, {19106}, {Std(21244), In(1, kStreamDouble, 21247), Out(1, kStreamDouble)}},
    // CInstStreamCounterDouble
    {1144, 1, {19115}, {Std(24672), In(1, kTrigger, 24673), Out(1, kStreamDouble)}},
    // CInstStreamSin1Double
    {1145, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Sin1", 7)}},
    // CInstStreamCos1Double
    {1146, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Cos1", 7)}},
    // CInstStreamTan1Double
    {1147, 3, {19103}, {Converter(kStreamDouble, kStreamDouble, "Tan1", 7)}},
    // CInstStreamOscSineDouble
    {1148, 3, {19106}, {Std(25331), In(1, kStreamDouble, 25332, 25333), In(2, kStreamDouble, 25334, 25335),
        In(3, kStreamBoolean, 25336, 25337), Out(1, kStreamDouble, 25338)}},
    // CInstStreamOscSawDouble
    {1149, 3, {19106}, {Std(25189), In(1, kStreamDouble, 25190, 25191), In(2, kStreamDouble, 25192, 25193),
        In(3, kStreamBoolean, 25194, 25195), Out(1, kStreamDouble, 25196)}},
    // CInstStreamOscTriangleDouble
    {1150, 3, {19106}, {Std(24721), In(1, kStreamDouble, 24722, 24723), In(2, kStreamDouble, 24724, 24725),
        In(3, kStreamBoolean, 24726, 24727), Out(1, kStreamDouble, 24728)}},
    // CInstStreamPitchToFreqDouble
    {1151, 1, {19103}, {Converter(kStreamDouble, kStreamDouble, "P-F", 7)}},
    // CInstStreamSamplePosDouble
    {1152, 3, {19121}, {Std(25137), Out(1, kStreamDouble, 25141)}},
    // CInstStreamPPQPosDouble
    {1153, 3, {19121}, {Std(24736), Out(1, kStreamDouble, 24740, 24741)}},
    // CInstStreamBarStartPosDouble
    {1154, 3, {19121}, {Std(20871), Out(1, kStreamDouble, 20872)}},
    // CInstStreamTimeSignatureDouble
    {1155, 3, {19121}, {Std(25653), Out(1, kStreamDouble, 25658), Out(2, kStreamDouble, 25659)}},
    // CInstStreamTempoDouble
    {1156, 3, {19121}, {Std(25668), Out(1, kStreamDouble, 25669)}},
    // CInstStreamBiquadDouble
    {1157, 3, {19106}, {Std(20011), In(1, kStreamDouble, 20012), In(2, kStreamDouble, 20013),
        In(3, kStreamDouble, 20014), In(4, kStreamDouble, 20015), In(5, kStreamDouble, 20016),
        In(6, kStreamDouble, 20017), Out(1, kStreamDouble)}},
    // CInstStreamBiquadCoefsDouble
    {1158, 3, {19106}, {Std(20899), In(1, kStreamDouble, 20900, 20901), In(2, kStreamDouble, 20902, 20903),
        Out(1, kStreamDouble, 20904), Out(2, kStreamDouble, 20905), Out(3, kStreamDouble, 20906),
        Out(4, kStreamDouble, 20907), Out(5, kStreamDouble, 20908)}},
    // CInstPresetFromPlainText
    {1159, 1, {19111}, {Std(23859), In(1, kString, 23860, 23861), In(2, kInt, 23862, 23863),
        In(3, kBoolean, 23864, 23865), In(4, kTrigger, 23866, 23867), Out(1, kPreset, 23868), Out(2, kString, 23869),
        Out(3, kTrigger, 23870), Out(4, kTrigger, 23871)}},
    // CInstPresetToPlainText
    {1160, 1, {19111}, {Std(23874), In(1, kString, 23875, 23876), In(2, kBoolean, 23877, 23878),
        In(3, kTrigger, 23879, 23880), Out(1, kPreset, 23881), Out(2, kString, 23882), Out(3, kTrigger, 23883)}},
    // CInstPresetShowOrder
    {1161, 1, {19111}, {Std(25712), In(1, kBoolean, 25713, 25714), In(2, kTrigger, 25715, 25716),
        Out(1, kPreset, 25717), Out(2, kString, 25718)}},
    // CInstAudioInOuts
    {1162, 1, {19102}, {Std(25721), Out(1, kStringArray, 25722), Out(2, kStringArray, 25723)}},
    // CInstPresetLoad
    {1163, 1, {19111}, {Std(20368), In(1, kString, 20369, 20370), In(2, kInt, 20371, 20372),
        In(3, kBoolean, 20373, 20374), In(4, kString, 20375, 20376), In(5, kInt, 20377, 20378),
        In(6, kInt, 20379, 20380), In(7, kTrigger, 20381, 20382), Out(1, kPreset, 20383), Out(2, kString, 20384),
        Out(3, kTrigger, 20385), Out(4, kTrigger, 20386), Out(5, kInt, 20387)}},
    // CInstPresetSave
    {1164, 1, {19111}, {Std(20390), In(1, kString, 20391, 20392), In(2, kString, 20393, 20394),
        In(3, kBoolean, 20395, 20396), In(4, kString, 20397, 20398), In(5, kInt, 20399, 20400),
        In(6, kTrigger, 20401, 20402), Out(1, kPreset, 20403), Out(2, kTrigger, 20404), Out(3, kTrigger, 20405)}},
    // CInstStreamPolyToMonoHop
    {1165, 3, {19114}, {Caption("Hop"), Body(-1, 0, 6, 4), FilledRect(0.5f, 1, 3, 2, 0xff606060),
        Text(0.6f, 1.1f, 3, 2, "H", 1.375f, 0xffffffff), InputAt(1, kPoly), InputAt(3, kInt), OutputAt(1, kMono),
        OutputAt(3, kString)}},
    // CInstAllAbs
    {1166, 1, {19103}, {Converter(kTemplate, kTemplate, "Abs", 7)}},
    // CInstStreamMonoToPoly
    {1167, 3, {19114}, {PlainBar(kMono, kPoly, "Mono")}},
    // CInstAllSum
    {1168, 1, {19103}, {Converter(kTemplate, kTemplate, "Sum", 7)}},
    // CInstAllSort
    {1169, 1, {19113}, {Converter(kTemplate, kTemplate, "Sort", 7)}},
    // CInstAllModulo
    {1170, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Mod")}},
    // CInstAllArrayAppend
    {1171, 1, {19113}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "a")}},
    // CInstAllLength
    {1172, 1, {19103}, {Converter(kTemplate, kInt, "Len", 7)}},
    // CInstStreamPolyToMono
    {1173, 3, {19114}, {PlainBar(kPoly, kMono4, "Poly"), Body(-1, 0, 6, 4), OutputAt(3, kString)}},
    // CInstStreamPolyToMonoMin
    {1174, 3, {19114}, {LabelBar(kPoly, kMono4, "m")}},
    // CInstStreamPolyToMonoMax
    {1175, 3, {19114}, {LabelBar(kPoly, kMono4, "M")}},
    // CInstStreamPolyToMonoHop
    {1176, 3, {19114}, {Caption("Hop"), Body(-1, 0, 6, 4), FilledRect(0.5f, 1, 3, 2, 0xff606060),
        Text(0.6f, 1.1f, 3, 2, "H", 1.375f, 0xffffffff), InputAt(1, kPoly), InputAt(3, kInt), OutputAt(1, kMono4),
        OutputAt(3, kString)}},
    // CInstStreamPolyToMonoSelective
    {1177, 3, {19114}, {Caption("Selective"), Body(-1, 0, 6, 4), FilledRect(0.5f, 1, 3, 2, 0xff606060),
        Text(0.6f, 1.1f, 3, 2, "S", 1.375f, 0xffffffff), InputAt(1, kPoly), InputAt(3, kMono), OutputAt(1, kMono4),
        OutputAt(3, kString)}},
    // CInstCreateWaveTable
    {1178, 1, {19106, 19114, 19113, 19119}, {Std(25672), In(1, kFloatArray, 25673, 25674),
        In(2, kBoolean, 25675, 25676), In(3, kIntArray, 25677, 25678), In(4, kTrigger, 25679, 25680),
        Out(1, kMem, 25681), Out(2, kTrigger, 25682)}},
    // CInstMemToFloatArray
    {1179, 1, {19114, 19113, 19119}, {Std(23318), In(1, kMem, 23319), In(2, kInt, 23320, 23321),
        In(3, kInt, 23322, 23323), In(4, kTrigger, 23324, 23325), Out(1, kFloatArray, 23326)}},
    // CInstMemSection
    {1180, 1, {19119}, {Std(23329), In(1, kMem, 23330), In(2, kInt, 23331, 23332), In(3, kInt, 23333, 23334),
        In(4, kTrigger, 23335, 23336), Out(1, kMem, 23337)}},
    // CInstMemCopy
    {1181, 1, {19119}, {Std(23340), In(1, kMem, 23341, 23342), In(2, kInt, 23343, 23344), In(3, kMem, 23345, 23346),
        In(4, kTrigger, 23347, 23348)}},
    // CInstMemInfo
    {1182, 1, {19119}, {Std(20132), In(1, kMem, 20133), Out(1, kInt, 20134, 20135), Out(2, kInt, 20136, 20137),
        Out(3, kInt, 20138, 20139), Out(4, kInt, 20140, 20141)}},
    // CInstStreamWaveArrayRead
    {1183, 1, {19119, 19113, 19106}, {Std(24930), In(1, kMemArray, 24931), In(2, kStream, 24932, 24933),
        In(3, kStream, 24934, 24935), Out(1, kStream, 24936), Out(2, kStream, 24937)}},
    // CInstStreamTableRead
    {1184, 1, {19119, 19106}, {Std(24964), In(1, kMem, 24969, 24970), In(2, kStream, 24965, 24966),
        In(3, kStream, 24967, 24968), In(4, kStreamBoolean, 24971, 24972), Out(1, kStream, 24973)}},
    // CInstSvg
    {1185, 1, {19108}, {Std(20020), In(1, kString, 20021, 20022), In(2, kFloat, 20023, 20024),
        In(3, kFloat, 20025, 20026), In(4, kString, 20027, 20028), In(5, kString, 20029, 20030),
        In(6, kTrigger, 20031, 20032), Out(1, kBitmap, 20033), Out(2, kTrigger, 20034), Out(3, kTrigger, 20035)}},
    // CInstStreamMidiCC
    {1186, 3, {19120}, {Std(23382), In(1, kMidi, 23383), In(2, kInt, 23384, 23385), In(3, kFloat, 23386, 23387),
        In(4, kFloat, 23388, 23389), In(5, kFloat, 23390, 23391), Out(1, kStream, 23392)}},
    // CInstStreamMidiAftertouch
    {1187, 3, {19120}, {Std(23403), In(1, kMidi, 23404), Out(1, kStream, 23405)}},
    // CInstStreamMidiPitchBend
    {1188, 3, {19120}, {Std(23408), In(1, kMidi, 23409), Out(1, kStream, 23410)}},
    // CInstViewWindow
    {1189, 1, {19108}, {Std(20568), In(1, kBoolean, 20569, 20570), In(2, kInt, 20571, 20572), In(3, kInt, 20573, 20574),
        In(4, kBoolean, 20575, 20576), In(5, kString, 20577, 20578), Out(1, kView), Out(2, kBoolean, 20579)}},
    // CInstModuleGui
    {1191, 1, {19108}, {Std(23358), In(1, kView, 23359), In(2, kBoolean, 23367, 23368), In(3, kBoolean, 23365, 23366),
        Out(1, kView)}},
    // CInstModuleGui
    {1192, 1, {19108}, {Std(24789), In(1, kView, 24790), In(2, kBoolean, 24795, 24796), Out(1, kView)}},
    // CInstFolderDialog
    {1193, 3, {19109}, {Std(20038), In(1, kTrigger, 20039, 20040), In(2, kString, 20041, 20042),
        In(3, kString, 20043, 20044), Out(1, kString, 20045), Out(2, kTrigger, 20046), Out(3, kTrigger, 20047)}},
    // CInstAllAtan2
    {1194, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Atan2")}},
    // CInstFloatArrayFFT
    {1195, 1, {19114, 19113}, {Std(21865), In(1, kFloatArray, 21866, 21867), In(2, kFloatArray, 21868, 21869),
        In(3, kTrigger, 21870, 21871), Out(1, kFloatArray, 21872), Out(2, kFloatArray, 21873)}},
    // CInstFloatArrayIFFT
    {1196, 1, {19114, 19113}, {Std(22587), In(1, kFloatArray, 22588, 22589), In(2, kFloatArray, 22590, 22591),
        In(3, kTrigger, 22592, 22593), Out(1, kFloatArray, 22594), Out(2, kFloatArray, 22595)}},
    // CInstFloatArrayToMagPhase
    {1197, 1, {19114, 19113}, {Std(22996), In(1, kFloatArray, 22997, 22998), In(2, kFloatArray, 22999, 23000),
        In(3, kTrigger, 23001, 23002), Out(1, kFloatArray, 23003), Out(2, kFloatArray, 23004)}},
    // CInstFloatArrayFromMagPhase
    {1198, 1, {19114, 19113}, {Std(24976), In(1, kFloatArray, 24977, 24978), In(2, kFloatArray, 24979, 24980),
        In(3, kTrigger, 24981, 24982), Out(1, kFloatArray, 24983), Out(2, kFloatArray, 24984)}},
    // CInstAllHypot
    {1199, 1, {19103}, {Operator(kTemplate, kTemplate, kTemplate, 0xff006000, 0xffffffff, "Hypot")}},
};

}  // namespace

// The array converts to a span without copying a row, and the span takes its length from the
// array's type, so it follows when rows are added or removed. The array has static storage, so the
// caller owns nothing and the view stays usable after the call. Look a type up by comparing the id
// field, not by subtracting 1000: id 1020 minus 1000 gives 20, yet its row is at index 11, because
// 1007 to 1012, 1016, 1017 and 1019 have no row. Keep new rows in ascending id order, as the rows
// now are.
std::span<const SymbolRow> SymbolRowsPart3() { return kRows; }

// Gets its result by handing both arguments on with the rows of this range; it makes no checks of
// its own. The table is taken by reference, so the caller must supply a live one and keeps
// ownership of it. The surface is a plain pointer passed on as received, so whatever the
// row-defining routine requires of it is required of callers here too. Nothing here guards against
// a second call with the same table.
void DefineSymbolsPart3(SymbolTable& table, Gdiplus::Graphics* surface) {
    // No row count is given, so adding or removing a row needs no change to this call. The steps
    // within a row carry numbers that must agree: a group step names its first connector and how
    // many it spans. In row 1028, InGroup(3, 4, "0") stands before inputs 3 to 6 and InGroup(7, 4,
    // "1") before inputs 7 to 10, so changing the connectors of a group means changing its numbers
    // as well. Connector numbers may skip, as in row 1013, where input 9 is followed by input 11,
    // so they can't be taken as a count.
    DefineSymbolsFromRows(table, surface, kRows);
}
