#pragma once
// The file and folder choosers of the desktop, run as a child process: zenity or kdialog, found
// on PATH, started with an argument vector (no shell), read on standard output and reaped.
// While one runs the thread's windows go on painting, and none of them takes user input.
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

struct ChooserRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    CString title;
    // "Name|*.ext;*.ext2|..." as the dialog service takes it.
    CString filter;
    // A folder (ending in a separator) and a file name; either may be empty.
    CString initialPath;
    bool multiple = false;
};

// The program's path when it is an executable file in a folder of PATH; "" otherwise.
std::string FindProgramOnPath(const char* name);
// The arguments after the program's own name, for "zenity" or "kdialog" (by the path's last part).
std::vector<std::string> ChooserArguments(const std::string& program, const ChooserRequest& request);
// The description and pattern pairs of a filter, the patterns split at ';'.
std::vector<std::pair<CString, std::vector<CString>>> SplitFileFilter(const CString& filter);
// Runs the program; the lines it printed (system paths), or nothing for a Cancel: a program that
// exits non-zero, prints nothing, is killed or cannot start.
std::optional<std::vector<CString>> RunChooserProgram(const std::string& program, const std::vector<std::string>& arguments);
