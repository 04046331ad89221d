/*
 * Lists the Phidgets component classes for the catalogue. Each row ties a class name to the
 * function that makes such a component, two numbers and the driver mask, and PhidgetsClasses hands
 * out the whole table as a read-only view.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/io/devices/phidgets/CInstPhidgets8_8_8LCD.h"
#include "components/io/devices/phidgets/CInstPhidgetsAccel.h"
#include "components/io/devices/phidgets/CInstPhidgetsAdvServo.h"
#include "components/io/devices/phidgets/CInstPhidgetsAnalog.h"
#include "components/io/devices/phidgets/CInstPhidgetsBridge.h"
#include "components/io/devices/phidgets/CInstPhidgetsEncoder.h"
#include "components/io/devices/phidgets/CInstPhidgetsFreqCtr.h"
#include "components/io/devices/phidgets/CInstPhidgetsGPS.h"
#include "components/io/devices/phidgets/CInstPhidgetsIR.h"
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "components/io/devices/phidgets/CInstPhidgetsLED.h"
#include "components/io/devices/phidgets/CInstPhidgetsMotorControl.h"
#include "components/io/devices/phidgets/CInstPhidgetsRFID.h"
#include "components/io/devices/phidgets/CInstPhidgetsSpatial.h"
#include "components/io/devices/phidgets/CInstPhidgetsStepper.h"
#include "components/io/devices/phidgets/CInstPhidgetsTemp.h"
#include "core/DriverDllMask.h"
#include "core/MakeComponent.h"

namespace {

// The same mask stands in every row, marking the classes as belonging to the Phidgets driver
// library.
constexpr std::uint32_t kPhidgets = kDriverDllPhidgets;

// The name is a plain string that the compiler does not compare with the class beside it, so both
// must be changed together. Taking the address of MakeComponent for a class instantiates it here,
// which is why the headers above are needed; the classes without a header of their own name, such
// as CInstPhidgets0_0_8, come in through one of them. The last number rises by one from row to
// row, 29701 to 29721, while the number before it follows no order.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstPhidgets0_16_16", &MakeComponent<CInstPhidgets0_16_16>, 24196, 29701, kPhidgets},
    {"CInstPhidgets0_0_8", &MakeComponent<CInstPhidgets0_0_8>, 24173, 29702, kPhidgets},
    {"CInstPhidgets0_0_4", &MakeComponent<CInstPhidgets0_0_4>, 24158, 29703, kPhidgets},
    {"CInstPhidgets8_8_8LCD", &MakeComponent<CInstPhidgets8_8_8LCD>, 24630, 29704, kPhidgets},
    {"CInstPhidgetsTouch", &MakeComponent<CInstPhidgetsTouch>, 24653, 29705, kPhidgets},
    {"CInstPhidgets8_8_8", &MakeComponent<CInstPhidgets8_8_8>, 24286, 29706, kPhidgets},
    {"CInstPhidgets2_2_2", &MakeComponent<CInstPhidgets2_2_2>, 24267, 29707, kPhidgets},
    {"CInstPhidgetsTemp", &MakeComponent<CInstPhidgetsTemp>, 24597, 29708, kPhidgets},
    {"CInstPhidgetsAccel", &MakeComponent<CInstPhidgetsAccel>, 23951, 29709, kPhidgets},
    {"CInstPhidgetsEncoder", &MakeComponent<CInstPhidgetsEncoder>, 23970, 29710, kPhidgets},
    {"CInstPhidgetsSpatial", &MakeComponent<CInstPhidgetsSpatial>, 24503, 29711, kPhidgets},
    {"CInstPhidgetsGPS", &MakeComponent<CInstPhidgetsGPS>, 24097, 29712, kPhidgets},
    {"CInstPhidgetsFreqCtr", &MakeComponent<CInstPhidgetsFreqCtr>, 24006, 29713, kPhidgets},
    {"CInstPhidgetsAnalog", &MakeComponent<CInstPhidgetsAnalog>, 24041, 29714, kPhidgets},
    {"CInstPhidgetsBridge", &MakeComponent<CInstPhidgetsBridge>, 24064, 29715, kPhidgets},
    {"CInstPhidgetsAdvServo", &MakeComponent<CInstPhidgetsAdvServo>, 24441, 29716, kPhidgets},
    {"CInstPhidgetsStepper", &MakeComponent<CInstPhidgetsStepper>, 24544, 29717, kPhidgets},
    {"CInstPhidgetsMotorControl", &MakeComponent<CInstPhidgetsMotorControl>, 24377, 29718, kPhidgets},
    {"CInstPhidgetsLED", &MakeComponent<CInstPhidgetsLED>, 24358, 29719, kPhidgets},
    {"CInstPhidgetsIR", &MakeComponent<CInstPhidgetsIR>, 24341, 29720, kPhidgets},
    {"CInstPhidgetsRFID", &MakeComponent<CInstPhidgetsRFID>, 24420, 29721, kPhidgets},
};

}  // namespace

// The view stays valid for the whole run because the table has static storage, and the caller owns
// nothing. Its length comes from the array, so an added row is included without further change.
std::span<const ComponentClassFactory> PhidgetsClasses() { return kClasses; }
