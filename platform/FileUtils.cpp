/*
 * Gathers the helpers for well-known folders, path text, file copies, module listings and child
 * processes. Paths travel as CString and become native paths where a system call needs them.
 * Folder walks build on ListFolder, and the recursive ones carry sets of device and inode pairs so
 * that they end even when a folder turns up twice. The process functions share NativeArguments and
 * SpawnProgram and differ in who reads the output and who waits for the child. The folder settings
 * at the top are shared state, each behind its own mutex.
 */
#include "platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/AtomicFileWriter.h"
#include "platform/Codepage.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"

extern char** environ;

namespace {

constexpr const char* kFileNameForbidden = "\\/:*?\"<>|";
// Used as the upper end of the message range that RunProcessCaptureOutput dispatches.
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr int kMaxCommandLine = 1024;

std::mutex OwnModulePathMutex;
CString OwnModulePath;
std::mutex ApplicationFolderMutex;
CString ApplicationFolderOverride;
std::mutex UserDataFolderMutex;
CString UserDataFolderCache;

// The later of the two kinds of separator wins; -1 when the path has neither.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind('\\'), path.ReverseFind('/')); }

// Stops at one character, so a lone "/" or "\" stays the top folder instead of becoming empty.
CString WithoutTrailingSeparator(CString folder) {
    while (folder.GetLength() > 1 && (folder[folder.GetLength() - 1] == '/' || folder[folder.GetLength() - 1] == '\\'))
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

bool PathExists(const CString& path) { return FileExists(path) || FolderExists(path); }

enum class EntryKind { File, Folder, Other };

// The device and inode identify a folder whatever path leads to it, which lets the tree walks
// recognise one they have met.
struct FolderEntry {
    CString name;
    EntryKind kind;
    dev_t device;
    ino_t inode;
};

using FolderId = std::pair<dev_t, ino_t>;

// stat follows symbolic links, so a starting folder given as a link is known by the folder it
// points to.
std::optional<FolderId> IdOf(const CString& path) {
    struct stat st;
    if (::stat(qm::ToNativePath(path).c_str(), &st) != 0) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// The folder's entries without "." and "..", in the order the file system lists them. Symbolic
// links count as Other, whatever they point to.
std::optional<std::vector<FolderEntry>> ListFolder(const CString& folder) {
    const std::string native = qm::ToNativePath(folder);
    DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!dir) return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat st;
        // An entry that cannot be examined, for example because it vanished since readdir, is left
        // out and the listing goes on.
        if (::lstat((native + "/" + entry->d_name).c_str(), &st) != 0) continue;
        EntryKind kind = S_ISREG(st.st_mode) ? EntryKind::File : S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
        entries.push_back({qm::FromNativePath(entry->d_name), kind, st.st_dev, st.st_ino});
    }
    ::closedir(dir);
    return entries;
}

// "(2) Filters" sorts as 2 and shows as "Filters".
void ApplyOrderPrefix(CString& name, std::int32_t& order) {
    // A name as short as "(2)" is left alone, since nothing would remain to show.
    if (name.GetLength() <= 3 || name[0] != '(') return;
    int close = name.Find(')');
    // A closing bracket at 1 means "()" without a number. For "(2) Filters" it is at 2, so one
    // character is read as the order and " Filters" is then trimmed.
    if (close < 2) return;
    order = LeadingDecimalInteger(name.Mid(1, close - 1));
    name = name.Mid(close + 1);
    name.TrimLeft();
}

template <class T>
void SortByOrderThenName(std::vector<T>& items) {
    std::sort(items.begin(), items.end(), [](const T& a, const T& b) {
        // Items of equal order go by name, not by the order in which the file system lists them.
        if (a.order != b.order) return a.order < b.order;
        return a.name < b.name;
    });
}

bool CopyFile(const CString& source, const CString& target, bool overwrite) {
    if (!overwrite && PathExists(target)) return false;
    int in = ::open(qm::ToNativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0) st.st_mode = 0644;
    // The mask passes on the permission bits alone, without the file type or the set-user-ID and
    // similar bits that st_mode also holds.
    qm::AtomicFileWriter out(qm::ToNativePath(target), st.st_mode & 0777);
    char block[65536];
    bool ok = out.IsOpen();
    while (ok) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file and a success; a negative count is a read error and
            // keeps the copy from being committed.
            ok = n == 0;
            break;
        }
        ok = out.Write(block, static_cast<std::size_t>(n));
    }
    ::close(in);
    // Commit is reached only after the whole source was read and each write succeeded.
    return ok && out.Commit(overwrite);
}

void CopyFolderTreeInto(const CString& source, const CString& target, bool overwrite, std::set<FolderId>& targets,
                        std::set<FolderId>& visited) {
    // The listing is complete before the first copy, so entries that the copy adds to this same
    // folder are not walked.
    std::optional<std::vector<FolderEntry>> entries = ListFolder(source);
    if (!entries) return;
    for (const FolderEntry& entry : *entries) {
        const CString from = source + "\\" + entry.name;
        const CString to = target + "\\" + entry.name;
        if (entry.kind == EntryKind::File) {
            CopyFile(from, to, overwrite);
        } else if (entry.kind == EntryKind::Folder) {
            // The target may lie inside the source; copying it again would never end.
            const FolderId id{entry.device, entry.inode};
            // targets holds the folders being written to, visited the source folders already
            // entered. When A is copied into A\B, B is in targets from the start and is skipped
            // here.
            if (targets.count(id) || !visited.insert(id).second) continue;
            ::mkdir(qm::ToNativePath(to).c_str(), 0777);
            // The id is recorded before going deeper, because the new folder may itself show up in
            // a source folder that is listed later. A folder that was there already is recorded
            // too, and the copy merges into it.
            if (std::optional<FolderId> created = IdOf(to)) targets.insert(*created);
            CopyFolderTreeInto(from, to, overwrite, targets, visited);
        }
    }
}

// Appends each folder before its own subfolders, so paths and depths stay parallel. The call for a
// subfolder takes back the increment made for it: from depth 0, a folder holding A with A1 inside,
// and then B, yields 1, 2, 1.
void CollectSubfoldersFrom(const CString& folder, std::vector<CString>& paths, std::vector<std::int32_t>& depths,
                           std::int32_t& depth, std::set<FolderId>& visited) {
    if (std::optional<std::vector<FolderEntry>> entries = ListFolder(folder)) {
        for (const FolderEntry& entry : *entries) {
            if (entry.kind != EntryKind::Folder || !visited.insert({entry.device, entry.inode}).second) continue;
            const CString path = folder + "\\" + entry.name;
            paths.push_back(path);
            ++depth;
            depths.push_back(depth);
            CollectSubfoldersFrom(path, paths, depths, depth, visited);
        }
    }
    // Runs even when the folder could not be listed, or the caller's depth would drift. The
    // outermost call has no matching increment and so leaves depth one below its starting value.
    --depth;
}

}  // namespace

CString GetProductName() { return "Quillmere"; }

CString GetApplicationFolder() {
    // Outside the editing environment the result is empty even when an override is set.
    if (!IsEditingEnvironment()) return CString();
    {
        // The inner block releases the lock before the default folder is looked up.
        std::lock_guard lock(ApplicationFolderMutex);
        if (!ApplicationFolderOverride.IsEmpty()) return ApplicationFolderOverride;
    }
    return WithoutTrailingSeparator(qm::ApplicationFolder());
}

void SetApplicationFolder(const CString& folder) {
    std::lock_guard lock(ApplicationFolderMutex);
    // An empty folder removes the override and brings the default back.
    ApplicationFolderOverride = folder.IsEmpty() ? CString() : WithoutTrailingSeparator(folder);
}

CString GetOwnModulePath() {
    std::lock_guard lock(OwnModulePathMutex);
    return OwnModulePath;
}

void SetOwnModulePath(const CString& path) {
    std::lock_guard lock(OwnModulePathMutex);
    OwnModulePath = path;
}

CString GetOwnModuleFolder() { return GetFolderPart(GetOwnModulePath()); }

// An unknown csidl gives an empty path, as does a missing home folder where the path would be
// built from it. Callers treat empty as "no such folder" and choose their own fallback.
CString GetSpecialFolderPath(int csidl) {
    CString folder;
    switch (csidl) {
    case CSIDL_PERSONAL:
        // A relative value is ignored in favour of the Documents folder under the home folder.
        if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && documents[0] == '/')
            folder = qm::FromNativePath(documents);
        else if (std::string home = qm::HomeFolder(); !home.empty())
            folder = qm::FromNativePath(home + "/Documents");
        break;
    case CSIDL_APPDATA:
        // The vendor folder that holds the per-user data folder of every product.
        folder = GetFolderPart(WithoutTrailingSeparator(qm::UserDataFolder()));
        break;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILESX86:
        if (std::string home = qm::HomeFolder(); !home.empty()) folder = qm::FromNativePath(home + "/.local/lib");
        break;
    default: break;
    }
    // Nothing is created here: a plug-in that merely starts must not add folders to the home folder.
    return WithoutTrailingSeparator(folder);
}

// Works the folder out once and then answers from the cache. The mutex is not recursive and stays
// locked throughout, so nothing called from here may call GetUserDataFolder again.
CString GetUserDataFolder() {
    std::lock_guard lock(UserDataFolderMutex);
    if (!UserDataFolderCache.IsEmpty()) return UserDataFolderCache;
    UserDataFolderCache = GetSpecialFolderPath(CSIDL_APPDATA);
    if (!UserDataFolderCache.IsEmpty()) {
        UserDataFolderCache += "\\" + GetProductName();
        // The one place among the folder getters that creates anything; it happens on the first
        // successful lookup.
        CreateFolderPath(UserDataFolderCache);
        return UserDataFolderCache;
    }
    // Once this fallback is cached, a later SetApplicationFolder no longer changes the answer. An
    // empty fallback does not count as cached, so the next call tries again.
    UserDataFolderCache = GetApplicationFolder();
    return UserDataFolderCache;
}

CString GetAppDataFolderOrAppFolder() {
    CString folder = GetUserDataFolder();
    return folder.IsEmpty() ? GetApplicationFolder() : folder;
}

CString GetDocumentsFolder() {
    CString folder = GetSpecialFolderPath(CSIDL_PERSONAL);
    return folder.IsEmpty() ? GetApplicationFolder() : folder;
}

CString GetAppModulesFolder() { return GetApplicationFolder() + "\\Modules"; }
CString GetUserModulesFolder() { return GetUserDataFolder() + "\\Modules"; }
CString GetDefaultIconPath() { return GetApplicationFolder() + "\\icon.ico"; }
CString GetUpxPath() { return GetApplicationFolder() + "\\upx"; }

// This path and the two template paths below are put together as text only; whether the file
// exists is left to the caller.
CString GetExeTemplateDllPath(bool is64Bit) {
    return GetApplicationFolder() + "\\" + (is64Bit ? "quillmere-standalone" : "quillmere-standalone-32");
}
CString GetVst2TemplateDllPath(bool is64Bit) {
    return GetApplicationFolder() + "\\" + (is64Bit ? "quillmere.so" : "quillmere-32.so");
}
CString GetVst3TemplateDllPath(bool is64Bit) {
    return GetApplicationFolder() + "\\" + (is64Bit ? "quillmere-vst3.so" : "quillmere-vst3-32.so");
}

CString GetFolderPart(const CString& path) {
    int separator = LastSeparator(path);
    // A file directly in the top folder, such as "\a.txt", gives an empty result, just like a name
    // without any folder.
    return separator < 0 ? CString() : path.Left(separator);
}

CString GetFileNamePart(const CString& path) {
    int separator = LastSeparator(path);
    return separator < 0 ? path : path.Mid(separator + 1);
}

// Shortens path in place and returns the extension with its dot: "song.tar.gz" becomes "song.tar"
// and ".gz" is returned. Without a dot, path stays as it is and the result is empty.
CString SplitOffExtension(CString& path) {
    int dot = path.ReverseFind('.');
    if (dot < 0) return CString();
    CString extension = path.Mid(dot);
    path = path.Left(dot);
    return extension;
}

bool CanOpenExistingFile(const CString& path) {
    // A missing file is reported by a thrown CString, so false means that the file exists but
    // could not be opened.
    if (!FileExists(path)) throw CString("Assumed existing file, actually doesn't exist");
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
}

bool IsZipFile(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
    char magic[2] = {};
    try {
        // A file shorter than two bytes fails the count test and is no zip file.
        return file.Read(magic, 2) == 2 && magic[0] == 'P' && magic[1] == 'K';
    } catch (const CFileException&) {
        return false;
    }
}

// Leaves the stream at its beginning, wherever it stood before, so the caller can go on to read
// the whole archive. Unlike IsZipFile it lets exceptions from the stream through.
bool IsZipStream(CFile* stream) {
    if (!stream) return false;
    char magic[2] = {};
    stream->SeekToBegin();
    UINT read = stream->Read(magic, 2);
    stream->SeekToBegin();
    return read == 2 && magic[0] == 'P' && magic[1] == 'K';
}

bool GetFreeDiskSpace(const CString& path, std::int32_t& kilobytes, std::int32_t& megabytes, float& gigabytes) {
    struct statvfs fs;
    if (::statvfs(qm::ToNativePath(path).c_str(), &fs) != 0) return false;
    const unsigned long long freeBytes = static_cast<unsigned long long>(fs.f_bfree) * fs.f_frsize;
    // Capped to fit 32 bits: from 2 TiB upwards this stays at 2147483647, which makes 2097151
    // megabytes and 2048.0 gigabytes. The other two values derive from the capped one.
    kilobytes = static_cast<std::int32_t>(std::min<unsigned long long>(freeBytes / 1024, INT32_MAX));
    megabytes = kilobytes / 1024;
    gigabytes = static_cast<float>(kilobytes) * (1.0f / 1048576.0f);
    return true;
}

// The result tells whether something, even a plain file, was at the path beforehand. A folder made
// by this call therefore returns false, which is not an error.
bool CreateFolderPath(const CString& path) {
    if (PathExists(path)) return true;
    qm::EnsureFolderExists(path);
    return false;
}

void CopyFolderTree(const CString& source, const CString& target, bool overwrite) {
    std::set<FolderId> targets;
    std::set<FolderId> visited;
    // Both roots are entered before anything is copied, so a target inside the source, or a way
    // back to the source itself, is recognised when the walk first meets it.
    if (std::optional<FolderId> id = IdOf(target)) targets.insert(*id);
    if (std::optional<FolderId> id = IdOf(source)) visited.insert(*id);
    CopyFolderTreeInto(source, target, overwrite, targets, visited);
}

void CollectSubfolders(const CString& folder, std::vector<CString>& paths, std::vector<std::int32_t>& depths,
                       std::int32_t& depth) {
    std::set<FolderId> visited;
    // The starting folder is marked but not added to paths; only what lies below it is reported.
    if (std::optional<FolderId> id = IdOf(folder)) visited.insert(*id);
    CollectSubfoldersFrom(folder, paths, depths, depth, visited);
}

std::vector<CString> ListFilesInFolder(const CString& folder) {
    std::vector<CString> names;
    // A folder that cannot be opened gives the same empty list as one without files. Symbolic
    // links are left out, since ListFolder does not count them as files.
    if (std::optional<std::vector<FolderEntry>> entries = ListFolder(folder))
        for (const FolderEntry& entry : *entries)
            if (entry.kind == EntryKind::File) names.push_back(entry.name);
    return names;
}

std::vector<ModuleLibrary> ListModuleLibraries() { return ListModuleLibrariesIn(GetAppModulesFolder()); }

// Reads two levels: each folder is a library and each folder inside it a category. A library
// without categories is kept, one that cannot be listed is dropped.
std::vector<ModuleLibrary> ListModuleLibrariesIn(const CString& modules) {
    std::vector<ModuleLibrary> libraries;
    std::optional<std::vector<FolderEntry>> entries = ListFolder(modules);
    if (!entries) return libraries;
    for (const FolderEntry& entry : *entries) {
        if (entry.kind != EntryKind::Folder || entry.name == "Deleted Modules") continue;
        ModuleLibrary library;
        library.path = modules + "\\" + entry.name;
        library.name = entry.name;
        // Only the shown name loses its "(n)" prefix; the path set above keeps it, because that is
        // the folder's real name on disk.
        ApplyOrderPrefix(library.name, library.order);
        std::optional<std::vector<FolderEntry>> categories = ListFolder(library.path);
        if (!categories) continue;
        for (const FolderEntry& sub : *categories) {
            if (sub.kind != EntryKind::Folder) continue;
            ModuleCategory category;
            category.path = library.path + "\\" + sub.name;
            category.name = sub.name;
            ApplyOrderPrefix(category.name, category.order);
            library.categories.push_back(std::move(category));
        }
        SortByOrderThenName(library.categories);
        libraries.push_back(std::move(library));
    }
    SortByOrderThenName(libraries);
    return libraries;
}

// Reads the disk again on each call and compares names without their order prefix, so "Filters"
// finds the folder "(2) Filters". If several libraries have the category, the first in sorted
// order wins.
CString FindModuleLibraryFolder(const CString& categoryName) {
    for (const ModuleLibrary& library : ListModuleLibraries())
        for (const ModuleCategory& category : library.categories)
            if (category.name == categoryName) return category.path;
    return CString();
}

CString GetNewModuleFilePath(const CString& moduleName, const CString& categoryName) {
    CString folder = FindModuleLibraryFolder(categoryName);
    if (folder.IsEmpty()) folder = GetAppModulesFolder();
    // These three categories have fixed folders, which replace whatever the lookup above found.
    if (categoryName == "Deleted Modules")
        folder = GetUserModulesFolder() + "\\Deleted Modules";
    else if (categoryName == "User")
        folder = GetUserModulesFolder() + "\\User";
    else if (categoryName == "System")
        folder = GetAppModulesFolder() + "\\System";
    CString name = moduleName.IsEmpty() ? CString("noname") : moduleName;
    // The name is free only at the moment of this check, as the file itself is not created here.
    MakeUniqueFileName(folder, name, ".hom");
    return folder + "\\" + name + ".hom";
}

void MakeUniqueFileName(const CString& folder, CString& name, const CString& extension) {
    RemoveCharacters(name, kFileNameForbidden);
    const CString base = name;
    // The number is always added to the original base: with "osc.hom" and "osc-1.hom" present the
    // result is "osc-2", not "osc-1-1".
    for (int n = 1; PathExists(folder + "\\" + name + extension); ++n) name = FormatString("%s-%d", base.GetString(), n);
}

CString MakeSafeFileName(const CString& text) {
    static const char* const kDeviceNames[] = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
    };
    CString base = text;
    // Device names are reserved with an extension too, so the comparison uses the part before it:
    // "Con.txt" becomes "fn_Con.txt", while "console.txt" stays.
    const CString extension = SplitOffExtension(base);
    CString lower = base;
    lower.MakeLower();
    for (const char* device : kDeviceNames)
        if (lower == device) {
            base = "fn_" + base;
            break;
        }
    CString safe = base + extension;
    // Each forbidden character becomes an underscore, so "a:b?.hom" turns into "a_b_.hom" and the
    // length is kept.
    for (const char* c = "\\/:*?\"<>|\t\n\r"; *c; ++c) safe.Replace(*c, '_');
    return safe;
}

CString MakeExportTargetPath(const CString& folder, const CString& name, const CString& suffix, const char* extension) {
    CString cleanName = name;
    RemoveCharacters(cleanName, kFileNameForbidden);
    if (cleanName.IsEmpty()) cleanName = "noname";
    CString cleanSuffix = suffix;
    RemoveCharacters(cleanSuffix, kFileNameForbidden);
    return folder + "\\" + cleanName + cleanSuffix + extension;
}

// Appends to text without clearing it first. After a read error, what was read up to then is still
// in text although the result is false.
bool ReadTextFile(const CString& path, CString& text) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
    char block[4096];
    try {
        for (;;) {
            // Byte for byte, zero bytes too: a zero ends no text, so nothing after one is lost.
            const UINT read = file.Read(block, sizeof block);
            text.Append(block, static_cast<int>(read));
            // A short block marks the end. A file of exactly 4096 bytes takes a second read, which
            // returns 0.
            if (read < sizeof block) break;
        }
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// On entry count is the room in buffer, on return the number of bytes read. 0xFFFFFFFF stands for
// failure, so an empty file, which gives 0, can be told apart.
void ReadFileIntoBuffer(const CString& path, void* buffer, DWORD& count) {
    if (!buffer || count == 0) {
        count = 0xFFFFFFFF;
        return;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        count = 0xFFFFFFFF;
        return;
    }
    try {
        // The minimum is taken in 64 bits, before narrowing: a 5 GiB file with room for 100 bytes
        // asks for 100.
        const auto wanted = static_cast<UINT>(std::min<ULONGLONG>(file.GetLength(), count));
        count = file.Read(buffer, wanted);
    } catch (const CFileException&) {
        count = 0xFFFFFFFF;
    }
}

namespace {

// The program's argument vector: its own path first, then the arguments as UTF-8.
std::vector<std::string> NativeArguments(const CString& program, const std::vector<CString>& arguments) {
    std::vector<std::string> native{qm::ToNativePath(program)};
    for (const CString& argument : arguments) native.push_back(qm::Cp1252ToUtf8(argument.View()));
    return native;
}

// The pointers lead into the strings themselves, so the vector passed in must stay alive and
// unchanged until the program has started. The closing null is the end mark that posix_spawn
// expects.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// A host that ignores SIGPIPE or blocks signals must not pass that on to the program.
class CleanSpawnAttributes {
public:
    CleanSpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        sigset_t none, pipeSignal;
        sigemptyset(&none);
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &pipeSignal);
        // Without these flags posix_spawn would ignore the two signal sets above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~CleanSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    CleanSpawnAttributes(const CleanSpawnAttributes&) = delete;
    CleanSpawnAttributes& operator=(const CleanSpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

}  // namespace

namespace {

// Starts the program with standard input from /dev/null and, when outputFd is given, standard
// output and error into it; in the working folder when it is not empty. The child, or -1.
pid_t SpawnProgram(std::vector<std::string>& nativeArguments, const CString& workingFolder, int outputFd) {
    std::vector<char*> argv = ArgumentPointers(nativeArguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        // The duplicates on 1 and 2 stay open in the new program, while the pipe's own
        // descriptors, made with O_CLOEXEC, close when it starts.
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    }
    const std::string nativeFolder = qm::ToNativePath(workingFolder);
    // The folder change happens in the child before the program is loaded, so a relative program
    // path is resolved from the working folder.
    if (!nativeFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, nativeFolder.c_str());
    pid_t child = -1;
    int spawnError = -1;
    {
        CleanSpawnAttributes attributes;
        // posix_spawn does not search PATH; a bare program name has to go through
        // FindProgramOnPath first.
        spawnError = ::posix_spawn(&child, argv[0], &actions, attributes.Get(), argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    return spawnError == 0 ? child : -1;
}

void WaitForChild(pid_t child) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error ends it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// The program runs on by itself; a thread of its own reaps it, so no child is left a zombie.
void ReapWhenEnded(pid_t child) { std::thread([child] { WaitForChild(child); }).detach(); }

}  // namespace

CString RunProcessCaptureOutput(const CString& program, const std::vector<CString>& arguments,
                                const CString& workingFolder, bool pumpMessages) {
    // Measured as the single text "program arguments..." the system passed to the process.
    std::size_t commandLength = static_cast<std::size_t>(program.GetLength()) + 1;
    // One separator is counted after the program and one between arguments: "prog" with "-a" and
    // "bc" gives 5 + 2 + 3 = 10, the length of "prog -a bc".
    for (std::size_t i = 0; i < arguments.size(); ++i)
        commandLength += static_cast<std::size_t>(arguments[i].GetLength()) + (i > 0 ? 1 : 0);
    if (commandLength >= kMaxCommandLine) {
        OutputDebugString(FormatString("RunProcessCaptureOutput> command line of %zu characters refused (limit %d)\n",
                                       commandLength, kMaxCommandLine - 1));
        return CString();
    }

    std::vector<std::string> nativeArguments = NativeArguments(program, arguments);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return CString();
    // The write end is closed here right after the start; while this process held it, the read
    // loop would never see the end of the output.
    const pid_t child = SpawnProgram(nativeArguments, workingFolder, pipeEnds[1]);
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return CString();
    }

    std::string output;
    char block[100];
    // Ends when every process holding the write end has closed it, which includes children of the
    // program that inherited it.
    for (;;) {
        ssize_t n = ::read(pipeEnds[0], block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(block, static_cast<std::size_t>(n));
        if (pumpMessages) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, WM_SYSCOMMAND, PM_REMOVE)) DispatchMessage(&msg);
        }
    }
    ::close(pipeEnds[0]);
    // Waiting comes after reading: a program that fills the pipe blocks until it is read and would
    // never end. The exit status is dropped.
    WaitForChild(child);
    // Converted in one piece, because a UTF-8 character may be split between two blocks.
    return qm::Utf8ToCp1252(output);
}

// True says only that the program was started, not how it ends. Its output goes wherever this
// process's own output goes.
bool StartProgram(const CString& program, const std::vector<CString>& arguments, const CString& workingFolder) {
    std::vector<std::string> nativeArguments = NativeArguments(program, arguments);
    const pid_t child = SpawnProgram(nativeArguments, workingFolder, -1);
    if (child < 0) return false;
    ReapWhenEnded(child);
    return true;
}

// Returns the read end of a pipe with the program's output and errors, or -1 on failure. The
// caller owns the descriptor and must close it.
int StartProgramWithOutput(const CString& program, const std::vector<CString>& arguments,
                           const CString& workingFolder) {
    std::vector<std::string> nativeArguments = NativeArguments(program, arguments);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    const pid_t child = SpawnProgram(nativeArguments, workingFolder, pipeEnds[1]);
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return -1;
    }
    ReapWhenEnded(child);
    return pipeEnds[0];
}

CString FindProgramOnPath(const CString& name) {
    const std::string_view text = name.View();
    // A name that already has a folder part is taken as it is. The same unchanged name is returned
    // when the search finds nothing, so the result need not be a full path.
    if (text.empty() || text.find_first_of("\\/") != std::string_view::npos) return name;
    const char* path = std::getenv("PATH");
    const std::string native = qm::Cp1252ToUtf8(text);
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        // For "/usr/bin::/bin" the rounds see "/usr/bin", an empty entry and "/bin"; the last one
        // has no colon and takes all that is left.
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty entry is the current folder, which a name from a schematic must not reach.
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate(folder);
        candidate += '/';
        candidate += native;
        struct stat st;
        // Folders can pass the access test as well, hence the check for a regular file. The first
        // hit in PATH order wins.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return qm::FromNativePath(candidate);
    }
    return name;
}
