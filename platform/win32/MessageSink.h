#pragma once
// Message boxes and debugger output. Every box and every debug text goes to one process-wide sink;
// the default one writes to stderr and answers with the box's default button, so nothing ever waits
// for a user. Tests install a sink of their own.
#include "platform/win32/Types.h"

class CString;

// Button sets (the low four bits of the type).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;

constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Answers (the button that closed the box).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

class IMessageSink {
public:
    virtual ~IMessageSink();
    // Called on whatever thread shows the box or writes the text, possibly the audio thread:
    // implementations must be thread-safe and must not block for long.
    virtual int OnMessageBox(const CString& text, const CString& caption, UINT type) = 0;
    virtual void OnDebugOutput(const CString& text) = 0;
};

// Installs a sink (not owned; it must stay alive until it is replaced) and returns the previous one;
// nullptr stands for the default sink, both as argument and as result. Waits for calls still running
// in the previous sink on other threads, so the caller may destroy it afterwards.
IMessageSink* SetMessageSink(IMessageSink* sink);

// The answer of a box nobody clicks: the button chosen by MB_DEFBUTTON1..3 within the type's button
// set, the first button when the set has fewer buttons.
int DefaultMessageBoxAnswer(UINT type);

// The title of the application's own boxes.
inline constexpr const char* kApplicationBoxTitle = "Quillmere";

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
inline int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBox(owner, text, caption, type);
}
void OutputDebugString(const char* text);
inline void OutputDebugStringA(const char* text) { OutputDebugString(text); }
