#pragma once
// A static text of a dialog that behaves as a hyperlink: it takes over the dialog's link field of
// a control id, is drawn underlined in the unvisited or visited colour (unless its style is not
// plain text), and a click opens its target in the desktop's default application (xdg-open, no
// shell) or, in message mode, shows the target in a message box. An empty target takes the
// caption. Only a launch that started marks it visited.
#include "platform/mfc/CString.h"
#include "platform/win32/ColorRef.h"
#include "platform/win32/Types.h"

class FormDialog;

// Static control styles; the low byte is the kind of static.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;

class CStaticLink {
public:
    static constexpr COLORREF kUnvisitedColour = RGB(0, 0, 255);
    static constexpr COLORREF kVisitedColour = RGB(128, 0, 128);
    // The application's link cursor.
    static constexpr int kLinkCursor = 5007;

    // False when the dialog has no link field of the id.
    bool SubclassDlgItem(int id, FormDialog& dialog);
    // The reflected control-colour message: the notify bit added; for a plain text static, the
    // link's colour (and underline) on its field; any other keeps the default look.
    void OnCtlColor();
    // The reflected click.
    void OnClicked();

    CString m_link;
    COLORREF m_unvisitedColour = kUnvisitedColour;
    COLORREF m_visitedColour = kVisitedColour;
    bool m_visited = false;
    bool m_messageMode = false;
    DWORD m_style = SS_LEFT;

private:
    FormDialog* m_dialog = nullptr;
    int m_id = 0;
};
