#pragma once
// The system's folder layout and its file and folder helpers. Paths are the system's narrow text;
// both '\' and '/' separate folders, and the helpers join with '\' as the system does (the path
// layer turns that into '/' for the file system). Enumeration never follows symbolic links.
#include <cstdint>
#include <vector>

#include "platform/Paths.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CFile;

// Shell folder ids understood by GetSpecialFolderPath.
constexpr int CSIDL_PERSONAL = 5;           // the user's documents
constexpr int CSIDL_APPDATA = 26;           // the vendor's per-user data folder
constexpr int CSIDL_PROGRAM_FILES = 38;     // per-user programs
constexpr int CSIDL_PROGRAM_FILESX86 = 42;  // the same folder here

// Names, folders and template paths. Folders come without a trailing separator.
CString GetProductName();
// Folder of the loaded engine, or the one SetApplicationFolder gave; "" outside the editing run
// mode 0.
CString GetApplicationFolder();
// Where the editing environment's templates and packer lie, when that is not the engine's own
// folder (a tool or test linking the engine); "" goes back to the engine's folder.
void SetApplicationFolder(const CString& folder);
CString GetOwnModulePath();
void SetOwnModulePath(const CString& path);
CString GetOwnModuleFolder();
// The folder's path, whether it exists or not; "" for an id without a folder.
CString GetSpecialFolderPath(int csidl);
// The per-user data folder, created when missing and kept once found.
CString GetUserDataFolder();
// Where the wave-table caches lie: the per-user data folder, or the application folder without one.
CString GetAppDataFolderOrAppFolder();
CString GetDocumentsFolder();
CString GetAppModulesFolder();
CString GetUserModulesFolder();
CString GetDefaultIconPath();
// The export templates in the application folder: the plug-in library "quillmere.so" and the
// program "quillmere-standalone". Only 64-bit ones are built; the 32-bit and VST 3 names stand
// for files that do not exist here. The packer is "upx".
CString GetUpxPath();
CString GetExeTemplateDllPath(bool is64Bit);
CString GetVst2TemplateDllPath(bool is64Bit);
CString GetVst3TemplateDllPath(bool is64Bit);

// Path parts. The folder part is the text before the last separator; the file name part the text
// after it (all of a path without one). The extension is split off at the last '.', even when that
// dot belongs to a folder name.
CString GetFolderPart(const CString& path);
CString GetFileNamePart(const CString& path);
CString SplitOffExtension(CString& path);

using qm::FileExists;
using qm::FolderExists;
// Throws a CString "Assumed existing file, actually doesn't exist" for a missing file or a folder;
// otherwise true when the file can be opened for reading.
bool CanOpenExistingFile(const CString& path);
// True when the file or stream begins with "PK".
bool IsZipFile(const CString& path);
bool IsZipStream(CFile* stream);
// Total free space of the disk holding the path; false (outputs untouched) when it cannot be asked.
bool GetFreeDiskSpace(const CString& path, std::int32_t& kilobytes, std::int32_t& megabytes, float& gigabytes);

// Creates the folder and its missing parents; true only when the path existed before.
bool CreateFolderPath(const CString& path);
// Copies the contents of source into the existing target folder; existing files stay unless
// overwrite is set. Never descends into the target itself or through symbolic links.
void CopyFolderTree(const CString& source, const CString& target, bool overwrite);
// Appends every folder below folder, depth first, and its depth (the depth variable plus 1 for
// direct subfolders, plus 2 below those, ...). The depth variable ends 1 lower than it began.
void CollectSubfolders(const CString& folder, std::vector<CString>& paths, std::vector<std::int32_t>& depths,
                       std::int32_t& depth);
// The names of the plain files directly in the folder (no folders, no symbolic links), in the
// order the file system lists them; none when the folder cannot be read.
std::vector<CString> ListFilesInFolder(const CString& folder);

struct ModuleCategory {
    CString path;
    CString name;  // folder name without its order prefix
    std::int32_t order = 9999;
};

struct ModuleLibrary {
    CString path;
    CString name;
    std::vector<ModuleCategory> categories;  // sorted
    std::int32_t order = 9999;
};

// The libraries of the application's Modules folder, sorted by order prefix, then name.
std::vector<ModuleLibrary> ListModuleLibraries();
// The same for any folder laid out like the Modules folder.
std::vector<ModuleLibrary> ListModuleLibrariesIn(const CString& modulesFolder);
// Path of the first category whose display name equals the name (case-sensitive); "" for none.
CString FindModuleLibraryFolder(const CString& categoryName);
// Where a module saved into the category goes: a ".hom" file with a name not yet taken.
CString GetNewModuleFilePath(const CString& moduleName, const CString& categoryName);

// Removes the characters a file name cannot hold from name and, while folder + "\" + name +
// extension is taken, numbers it "name-1", "name-2", ...
void MakeUniqueFileName(const CString& folder, CString& name, const CString& extension);
// Prefixes device names ("con", "lpt1", ...) with "fn_" and turns the characters a file name
// cannot hold into "_".
CString MakeSafeFileName(const CString& text);
// folder + "\" + name + suffix + extension; name and suffix lose the characters a file name cannot
// hold and an empty name becomes "noname".
CString MakeExportTargetPath(const CString& folder, const CString& name, const CString& suffix, const char* extension);

// Appends the file's bytes, zero bytes included (the text is not cleared first); false when the
// file cannot be opened or read.
bool ReadTextFile(const CString& path, CString& text);
// count is the buffer's size on entry and the number of bytes read on return; 0xFFFFFFFF when
// there is no buffer or the file cannot be opened.
void ReadFileIntoBuffer(const CString& path, void* buffer, DWORD& count);

// Runs the program with the arguments (no shell sees them; they go out as UTF-8, a '\' in them
// stays) in the working folder, or the current one when that is empty, and returns what it writes to standard output and standard error. A
// command line of 1024 characters or more is refused with a debug message; a program that cannot
// be started gives "". pumpMessages dispatches this thread's waiting messages up to
// WM_SYSCOMMAND between reads.
CString RunProcessCaptureOutput(const CString& program, const std::vector<CString>& arguments,
                                const CString& workingFolder, bool pumpMessages);
// Starts the program with the arguments as RunProcessCaptureOutput does, in the working folder
// when one is given, without waiting: its output goes where this process's goes, and it is reaped
// when it ends. False when it cannot start. No length limit: nothing is copied into a buffer.
bool StartProgram(const CString& program, const std::vector<CString>& arguments,
                  const CString& workingFolder = CString());
// The same, with its standard output and error going to a pipe: the read end (close-on-exec) for
// the caller to read and close, or -1 when the program cannot start. It reaches its end once the
// program, and every process that inherited its output, has closed it.
int StartProgramWithOutput(const CString& program, const std::vector<CString>& arguments,
                           const CString& workingFolder);
// A bare program name (no separator) found in a folder of $PATH, as a shell would find it; any
// other text, and a name found nowhere, unchanged. The helpers above do not search PATH.
CString FindProgramOnPath(const CString& name);
