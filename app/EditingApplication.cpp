#include "app/EditingApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "core/CPreferences.h"
#include "core/GdiplusHelpers.h"
#include "editor/dialogs/EditorExportDialogs.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/RunMode.h"
#include "platform/portaudio/PortAudioSession.h"
#include "platform/portaudio/SoundLibraryLog.h"
#include "platform/win32/MessageQueue.h"
#include "window/IClipboard.h"
#include "window/X11Clipboard.h"
#include "window/X11DialogService.h"
#include "window/X11Display.h"

namespace {

constexpr int kPumpWaitMs = 10;
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 720;

const char* const kUsage =
    "usage: quillmere [FILE]\n"
    "Opens the editing environment with the schematic FILE (a .qms file), or a new schematic.\n";

bool HasOutputDevice(int hostApi) {
    const std::vector<PortAudioDevice> devices = ListPortAudioDevices(hostApi);
    return std::any_of(devices.begin(), devices.end(), [](const PortAudioDevice& d) { return d.maxOutputChannels > 0; });
}

RECT InitialPlacement() {
    const WINDOWPLACEMENT& stored = GetPreferences().m_windowPlacement;
    const SIZE screen = GetX11Display().ScreenSize();
    RECT r{0, 0, kDefaultWidth, kDefaultHeight};
    if (stored.length == sizeof(WINDOWPLACEMENT) && stored.rcNormalPosition.right > stored.rcNormalPosition.left &&
        stored.rcNormalPosition.bottom > stored.rcNormalPosition.top)
        r = stored.rcNormalPosition;
    const LONG width = std::min<LONG>(r.right - r.left, screen.cx > 0 ? screen.cx : r.right - r.left);
    const LONG height = std::min<LONG>(r.bottom - r.top, screen.cy > 0 ? screen.cy : r.bottom - r.top);
    const LONG left = std::clamp<LONG>(r.left, 0, std::max<LONG>(0, screen.cx - width));
    const LONG top = std::clamp<LONG>(r.top, 0, std::max<LONG>(0, screen.cy - height));
    return RECT{left, top, left + width, top + height};
}

}  // namespace

CString SoundLibraryLogPath() { return qm::UserDataFolder() + "/quillmere.log"; }

CString DescribeMissingSoundDevice() {
    if (EnsurePortAudio() && (HasOutputDevice(kPortAudioHostAlsa) || HasOutputDevice(kPortAudioHostJack))) return CString();
    CString text = "No sound device was found: the schematic runs on the 10 ms timer, without sound.";
    if (GetSoundLibraryMessageCount() > 0)
        text += CString(" The sound libraries' messages are in ") + qm::ToNativePath(SoundLibraryLogPath().GetString()).c_str() + ".";
    return text;
}

CString SaveWithoutDisplay(AppFrame& frame) {
    const CString gone = "quillmere: the X server went away; the window is gone";
    SchematicDocument& document = frame.GetDocument();
    if (!document.IsModified()) return gone + " and the schematic had no unsaved changes.\n";
    RecoveryFile& recovery = frame.GetRecoveryFile();
    if (!recovery.Save()) return gone + " and the schematic could not be saved: " + recovery.GetLastError() + "\n";
    return gone + "; the unsaved schematic was written to " + CString(qm::ToNativePath(document.GetRecoveryPath().GetString()).c_str()) + "\n";
}

bool RunFrameUntilClosed(AppFrame& frame) {
    X11Display& display = GetX11Display();
    while (!frame.HasQuit() && frame.IsWindow()) {
        display.PumpEvents(kPumpWaitMs);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (display.IsConnectionLost()) return false;
    }
    return !display.IsConnectionLost();
}

int RunEditingApplication(int argc, char** argv) {
    CString file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argv[i][0] == '-' || !file.IsEmpty()) {
            std::fprintf(stderr, "quillmere: unexpected argument %s\n%s", argv[i], kUsage);
            return 2;
        }
        file = argv[i];
    }
    SetRunMode(kEditingEnvironmentRunMode);
    SetOwnModulePath(qm::ApplicationFilePath());
    // The sound libraries' chatter goes to the log before anything can start them.
    qm::EnsureFolderExists(qm::UserDataFolder());
    SetSoundLibraryLogFile(qm::ToNativePath(SoundLibraryLogPath().GetString()));
    StartGdiplus();
    GetPreferences();
    SetWindowBackend(&GetX11Display());
    InstallX11Dialogs();
    SetClipboard(&GetX11Clipboard());
    CString error;
    if (!GetX11Display().ServiceConnection(error)) {
        std::fprintf(stderr, "quillmere: the X display cannot be opened: %s\n", error.GetString());
        return 1;
    }
    const RECT placement = InitialPlacement();
    AppFrame frame;
    if (!frame.Create(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top)) {
        std::fprintf(stderr, "quillmere: the window cannot be made\n");
        return 1;
    }
    // The export commands' dialogs, over the frame.
    InstallEditorExportDialogs().SetParentWindow(frame.m_hWnd);
    if (!file.IsEmpty()) frame.OpenFile(qm::FromNativePath(file.GetString()));
    if (const CString missing = DescribeMissingSoundDevice(); !missing.IsEmpty()) frame.ShowStatusMessage(missing);
    if (!RunFrameUntilClosed(frame)) {
        std::fputs(SaveWithoutDisplay(frame).GetString(), stderr);
        return 1;
    }
    return 0;
}
