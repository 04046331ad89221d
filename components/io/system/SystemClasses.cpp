/*
 * Lists the system components in one constant table, where each row pairs a class name with the
 * MakeComponent instance that builds that class and two numbers. SystemClasses hands the table out
 * as a read-only span, so a caller can find a row and use its factory pointer without including
 * the component's header. The name text and the template argument are matched only by hand: the
 * compiler accepts a row whose two halves name different classes, so they must be changed
 * together. A new component needs its header included here and a row of its own. CInstLowLevel is
 * the only row with 0 for both numbers.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/io/system/CInstAboutToClose.h"
#include "components/io/system/CInstAfterDuplicate.h"
#include "components/io/system/CInstAfterLoad.h"
#include "components/io/system/CInstCustomTimer.h"
#include "components/io/system/CInstExeBackCol.h"
#include "components/io/system/CInstExeZoom.h"
#include "components/io/system/CInstFindFiles.h"
#include "components/io/system/CInstFocusMode.h"
#include "components/io/system/CInstFrameDll.h"
#include "components/io/system/CInstFullScreen.h"
#include "components/io/system/CInstGenerateGuid.h"
#include "components/io/system/CInstHDSerial.h"
#include "components/io/system/CInstLowLevel.h"
#include "components/io/system/CInstMAC.h"
#include "components/io/system/CInstOfflineMode.h"
#include "components/io/system/CInstPluginFolder.h"
#include "components/io/system/CInstQuitExe.h"
#include "components/io/system/CInstRedrawLimiter.h"
#include "components/io/system/CInstRedrawsSuspended.h"
#include "components/io/system/CInstSchematicFolder.h"
#include "components/io/system/CInstShellExecute.h"
#include "components/io/system/CInstSystemFolders.h"
#include "components/io/system/CInstSystemFonts.h"
#include "components/io/system/CInstSystemTime.h"
#include "components/io/system/CInstTempo.h"
#include "components/io/system/CInstTimeSignature.h"
#include "components/io/system/CInstVstPluginInfo.h"
#include "components/io/system/CInstWebURL.h"
#include "core/MakeComponent.h"

namespace {

// The plug-in's life, the component's place in the editor, and the pace of triggers.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstAboutToClose", &MakeComponent<CInstAboutToClose>, 30033, 30034},
    {"CInstAfterLoad", &MakeComponent<CInstAfterLoad>, 29969, 29970},
    {"CInstAfterDuplicate", &MakeComponent<CInstAfterDuplicate>, 30025, 30026},
    {"CInstCustomTimer", &MakeComponent<CInstCustomTimer>, 29987, 29988},
    {"CInstRedrawLimiter", &MakeComponent<CInstRedrawLimiter>, 30023, 30024},
    {"CInstRedrawsSuspended", &MakeComponent<CInstRedrawsSuspended>, 30021, 30022},
    {"CInstLowLevel", &MakeComponent<CInstLowLevel>, 0, 0},
    // The host, the plug-in's information and folders, and the window the schematic runs in.
    {"CInstTempo", &MakeComponent<CInstTempo>, 25694, 29560},
    {"CInstTimeSignature", &MakeComponent<CInstTimeSignature>, 25772, 29561},
    {"CInstOfflineMode", &MakeComponent<CInstOfflineMode>, 23517, 29562},
    {"CInstVstPluginInfo", &MakeComponent<CInstVstPluginInfo>, 26007, 29563},
    {"CInstPluginFolder", &MakeComponent<CInstPluginFolder>, 22106, 29564},
    {"CInstSchematicFolder", &MakeComponent<CInstSchematicFolder>, 21730, 29565},
    {"CInstExeBackCol", &MakeComponent<CInstExeBackCol>, 20152, 29566},
    {"CInstExeZoom", &MakeComponent<CInstExeZoom>, 21653, 29567},
    {"CInstFullScreen", &MakeComponent<CInstFullScreen>, 22144, 29568},
    {"CInstFocusMode", &MakeComponent<CInstFocusMode>, 22101, 29569},
    {"CInstQuitExe", &MakeComponent<CInstQuitExe>, 21650, 29570},
    // What the computer tells: files, a GUID, the disk, the adapters, folders, fonts, the time.
    {"CInstFindFiles", &MakeComponent<CInstFindFiles>, 21753, 29571},
    {"CInstGenerateGuid", &MakeComponent<CInstGenerateGuid>, 20582, 29572},
    {"CInstHDSerial", &MakeComponent<CInstHDSerial>, 22421, 29573},
    {"CInstMAC", &MakeComponent<CInstMAC>, 23016, 29574},
    {"CInstSystemFolders", &MakeComponent<CInstSystemFolders>, 25625, 29575},
    {"CInstSystemFonts", &MakeComponent<CInstSystemFonts>, 22097, 29576},
    {"CInstSystemTime", &MakeComponent<CInstSystemTime>, 25751, 29577},
    // Programs, documents and web addresses, and the frame function of a native library.
    {"CInstShellExecute", &MakeComponent<CInstShellExecute>, 21640, 29578},
    {"CInstWebURL", &MakeComponent<CInstWebURL>, 25724, 29579},
    {"CInstFrameDll", &MakeComponent<CInstFrameDll>, 21282, 29580},
};

}  // namespace

// The span points at kClasses itself and copies nothing. The table has static storage, so the view
// stays valid for the whole run, and because it is constexpr it needs no start-up code: even the
// initialiser of a static object in another source file can call this. The length is taken from
// the array, so a row added above is included without a count to update. kClasses sits in an
// unnamed namespace, which makes this function the way to it from other source files.
std::span<const ComponentClassFactory> SystemClasses() { return kClasses; }
