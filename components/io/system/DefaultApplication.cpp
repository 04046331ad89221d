/*
 * Passes the target to xdg-open as one argument; the result tells whether that program was
 * started, not whether it managed to open the target.
 */
#include "components/io/system/DefaultApplication.h"

#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

bool OpenWithDefaultApplication(const CString& target, const char* caller) {
    if (!target.IsEmpty() && target[0] == '-') {
        OutputDebugString(FormatString("%s> \"%s\" refused: it begins with '-'\n", caller, target.GetString()));
        return false;
    }
    if (StartProgram(FindProgramOnPath("xdg-open"), {target})) return true;
    OutputDebugString(FormatString("%s> xdg-open could not be started\n", caller));
    return false;
}
