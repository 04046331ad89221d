/*
 * Fills a record on the stack and sends it synchronously to the main window.
 */
#include "core/MainWindowNotifications.h"

#include "core/ISchematicWindow.h"
#include "platform/RunMode.h"
#include "window/CWnd.h"

bool SendMainWindowNotification(ISchematicWindow* window, WPARAM notification, float zoom, std::int32_t flag) {
    if (!IsEditingEnvironment() || !window) return false;
    const HWND main = window->GetMainWindowHandle();
    if (!main || !IsWindow(main)) return false;
    MainWindowNotification record;
    record.source = window->GetWindowHandle();
    // The id stays 0 when there is no window handle or no CWnd for it.
    if (CWnd* source = record.source ? CWnd::FromHandle(record.source) : nullptr) record.sourceId = source->GetDlgCtrlID();
    record.zoom = zoom;
    record.flag = flag;
    // SendMessage returns only after the receiver has handled the message, so the local record
    // outlives its use.
    SendMessage(main, WM_NOTIFY, notification, reinterpret_cast<LPARAM>(&record));
    return true;
}
