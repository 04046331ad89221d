/*
 * Ties the class names of the device components to the functions that build them, in one constant
 * table handed out by DeviceClasses. Each row holds a name, an instance of MakeComponent for the
 * class to build, two numbers and, for some, a driver mask. The rows are fixed at compile time, so
 * nothing has to be registered at run time and no start-up order matters. A class must be fully
 * declared for its MakeComponent instance, which is why the component headers are included here; a
 * new component needs its include as well as its row.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/CInstComPortString.h"
#include "components/io/devices/CInstDMX.h"
#include "components/io/devices/CInstDirectInputJoystick.h"
#include "components/io/devices/CInstDirectInputJoystickList.h"
#include "components/io/devices/CInstEmacsys.h"
#include "components/io/devices/CInstEmacsysGSM.h"
#include "components/io/devices/CInstHID.h"
#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "components/io/devices/CInstLabJack.h"
#include "components/io/devices/CInstOWL.h"
#include "components/io/devices/CInstXimea.h"
#include "components/io/devices/CInstRacing.h"
#include "components/io/devices/CInstWiiNunchuck.h"
#include "components/io/devices/CInstWiimote.h"
#include "components/io/devices/CInstWiimoteIR.h"
#include "components/io/devices/CInstXBox360.h"
#include "components/io/devices/brix/CInstBrix7SegLED.h"
#include "components/io/devices/brix/CInstBrix8x8LED.h"
#include "components/io/devices/brix/CInstBrixAccel.h"
#include "components/io/devices/brix/CInstBrixBuzzer.h"
#include "components/io/devices/brix/CInstBrixCapSense.h"
#include "components/io/devices/brix/CInstBrixDigitalIO.h"
#include "components/io/devices/brix/CInstBrixGyro.h"
#include "components/io/devices/brix/CInstBrixLEDStrip.h"
#include "components/io/devices/brix/CInstBrixProximity.h"
#include "components/io/devices/brix/CInstBrixRFID.h"
#include "components/io/devices/brix/CInstBrixRelay.h"
#include "components/io/devices/brix/CInstBrixSegway.h"
#include "components/io/devices/brix/CInstBrixSpeakup.h"
#include "components/io/devices/brix/CInstBrixTempIR.h"
#include "core/DriverDllMask.h"
#include "core/MakeComponent.h"

namespace {

// Device components. The three data acquisition boards are the polled base alone, with
// texts of their own.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstMCDAQ1208FS", &MakeComponent<CInstIOComponentTickerBase>, 23071, 29480},
    {"CInstMCDAQ1608FS", &MakeComponent<CInstIOComponentTickerBase>, 23168, 29481},
    {"CInstMCDAQUSBTEMP", &MakeComponent<CInstIOComponentTickerBase>, 23229, 29482},
    {"CInstHID", &MakeComponent<CInstHID>, 22435, 29483},
    {"CInstEmacsys", &MakeComponent<CInstEmacsys>, 21887, 29591},
    {"CInstEmacsysGSM", &MakeComponent<CInstEmacsysGSM>, 21974, 29592},
    {"CInstRacing", &MakeComponent<CInstRacing>, 25972, 29593},
    {"CInstComPortString", &MakeComponent<CInstComPortString>, 20961, 29620},
    {"CInstDMX", &MakeComponent<CInstDMX>, 21318, 29640, kDriverDllFtd2xx},
    {"CInstXBox360", &MakeComponent<CInstXBox360>, 26264, 29643, kDriverDllGameControllers},
    {"CInstDirectInputJoystick", &MakeComponent<CInstDirectInputJoystick>, 26432, 29644, kDriverDllGameControllers},
    {"CInstDirectInputJoystickList", &MakeComponent<CInstDirectInputJoystickList>, 26423, 29645,
     kDriverDllGameControllers},
    {"CInstWiimote", &MakeComponent<CInstWiimote>, 26112, 29646},
    {"CInstWiimoteIR", &MakeComponent<CInstWiimoteIR>, 26163, 29647},
    {"CInstWiiNunchuck", &MakeComponent<CInstWiiNunchuck>, 26196, 29648},
    {"CInstBrixel", &MakeComponent<CInstBrixel>, 21999, 29621},
    {"CInstLabJack", &MakeComponent<CInstLabJack>, 22649, 29722, kDriverDllLabJack},
    {"CInstLabJackLV", &MakeComponent<CInstLabJackLV>, 22748, 29723, kDriverDllLabJack},
    {"CInstOWL", &MakeComponent<CInstOWL>, 23836, 29724, kDriverDllOwl},
    {"CInstXimea", &MakeComponent<CInstXimea>, 26326, 29725, kDriverDllXimea},
    {"CInstBrixDigitalIO", &MakeComponent<CInstBrixDigitalIO>, 20739, 29622},
    {"CInstBrixTempIR", &MakeComponent<CInstBrixTempIR>, 20769, 29623},
    {"CInstBrixCapSense", &MakeComponent<CInstBrixCapSense>, 20728, 29624},
    {"CInstBrixRelay", &MakeComponent<CInstBrixRelay>, 20800, 29625},
    {"CInstBrix7SegLED", &MakeComponent<CInstBrix7SegLED>, 20686, 29626},
    {"CInstBrixBuzzer", &MakeComponent<CInstBrixBuzzer>, 20717, 29627},
    {"CInstBrix8x8LED", &MakeComponent<CInstBrix8x8LED>, 20695, 29628},
    {"CInstBrixProximity", &MakeComponent<CInstBrixProximity>, 20793, 29629},
    {"CInstBrixAccel", &MakeComponent<CInstBrixAccel>, 20706, 29630},
    {"CInstBrixSpeakup", &MakeComponent<CInstBrixSpeakup>, 20816, 29631},
    {"CInstBrixGyro", &MakeComponent<CInstBrixGyro>, 20758, 29632},
    {"CInstBrixRFID", &MakeComponent<CInstBrixRFID>, 20809, 29633},
    {"CInstBrixSegway", &MakeComponent<CInstBrixSegway>, 20653, 29634},
    {"CInstBrixLEDStrip", &MakeComponent<CInstBrixLEDStrip>, 20782, 29635},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid for the whole run and callers
// need not copy it. Its length follows the rows, with no separate count to maintain. Three rows
// share the maker for CInstIOComponentTickerBase, so a maker does not identify a row; the name
// does. The mask is given for the DMX, XBox360, joystick, LabJack, OWL and Ximea rows, and a row
// without one takes the field's default. CInstXBox360, for instance, pairs its maker with 26264,
// 29643 and kDriverDllGameControllers, the same mask as both DirectInput joystick rows.
std::span<const ComponentClassFactory> DeviceClasses() { return kClasses; }
