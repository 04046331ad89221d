/*
 * Joins class, operation and condition into one line and sends it to a message box, or to the
 * debug output on the audio thread.
 */
#include "modules/PortErrorMessage.h"

#include "platform/mfc/CString.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageSink.h"

void PortErrorMessage::Report(const char* className, const char* operation, const char* condition) {
    const bool audio = IsAudioThread();
    std::atomic<bool>& done = audio ? m_logged : m_shown;
    // The exchange lets one caller per flag through, even when threads report together.
    if (done.exchange(true, std::memory_order_relaxed)) return;
    CString text(className);
    text += "::";
    text += operation;
    text += "> ";
    text += condition;
    if (audio) {
        text += "\n";
        OutputDebugString(text);
    } else {
        AfxMessageBox(text, MB_OK);
    }
}
