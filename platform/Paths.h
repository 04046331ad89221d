#pragma once
// The one path layer. The system's paths are Windows-1252 and may use '\' or '/'; the file system
// gets UTF-8 with '/'. Nothing emulates drives: "C:\x" becomes the relative path "C:/x", a path
// starting with a separator is absolute, anything else is relative to the current folder.
// Folders this layer returns are in the system's form and end with '/'.
#include <string>
#include <string_view>

#include "platform/mfc/CString.h"

namespace qm {

// The file-system form of a system path; null gives "".
std::string ToNativePath(const char* systemPath);
// The system form of a file-system path. Characters outside Windows-1252 become '?'.
CString FromNativePath(std::string_view nativePath);

// The user's home folder in file-system form: $HOME, else the user database; "" when neither has one.
std::string HomeFolder();
// Folder of the loaded engine (the plug-in library, or the executable it is linked into).
CString ApplicationFolder();
// Full path of the loaded engine's file.
CString ApplicationFilePath();
// $XDG_DATA_HOME/Tallowbrook/Quillmere/, by default ~/.local/share/Tallowbrook/Quillmere/.
CString UserDataFolder();
// $XDG_CONFIG_HOME/Tallowbrook/Quillmere/, by default ~/.config/Tallowbrook/Quillmere/.
CString UserConfigFolder();

// Creates the folder and every missing parent; true when the folder exists afterwards.
bool EnsureFolderExists(const CString& systemPath);
// True when the path exists and is not a folder.
bool FileExists(const char* systemPath);
// True when the path exists and is a folder.
bool FolderExists(const char* systemPath);

}  // namespace qm
