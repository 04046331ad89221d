#include "plugin/PluginWindowing.h"

#include "editor/CSchematicWnd.h"
#include "plugin/IEditorWindow.h"
#include "window/IClipboard.h"
#include "window/X11Clipboard.h"
#include "window/X11DialogService.h"
#include "window/X11Display.h"

void InstallPluginWindowing() {
    // Refused while windows exist: a second instance finds the first one's installed already.
    SetWindowBackend(&GetX11Display());
    InstallX11Dialogs();
    SetClipboard(&GetX11Clipboard());
    SetEditorWindowFactory(&MakeSchematicEditorWindow);
}
