#include "platform/Paths.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/Codepage.h"

namespace qm {
namespace {

constexpr const char* kVendorProductFolder = "Tallowbrook/Quillmere/";

std::string ResolvedPath(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

// The file of the object that holds this code: the plug-in library when the engine is linked into
// one, otherwise the executable (whose link-map name is empty).
std::string FindLoadedFilePath() {
    Dl_info info{};
    void* extra = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&FindLoadedFilePath), &info, &extra, RTLD_DL_LINKMAP) != 0) {
        const auto* map = static_cast<const link_map*>(extra);
        if (map && map->l_name && map->l_name[0] != '\0') return ResolvedPath(map->l_name);
    }
    return ResolvedPath("/proc/self/exe");
}

const std::string& LoadedFilePath() {
    static const std::string path = FindLoadedFilePath();
    return path;
}

// An XDG base folder: the variable when it holds an absolute path (relative values are invalid and
// ignored), otherwise the default below the home folder.
CString XdgProductFolder(const char* variable, const char* defaultBelowHome) {
    std::string base;
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        base = value;
    else
        base = HomeFolder() + "/" + defaultBelowHome;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return FromNativePath(base + "/" + kVendorProductFolder);
}

bool StatPath(const char* systemPath, struct stat& st) {
    if (!systemPath || systemPath[0] == '\0') return false;
    return ::stat(ToNativePath(systemPath).c_str(), &st) == 0;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string ToNativePath(const char* systemPath) {
    if (!systemPath) return {};
    std::string native = Cp1252ToUtf8(systemPath);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

CString FromNativePath(std::string_view nativePath) { return Utf8ToCp1252(nativePath); }

CString ApplicationFilePath() { return FromNativePath(LoadedFilePath()); }

CString ApplicationFolder() {
    const std::string& path = LoadedFilePath();
    return FromNativePath(std::string_view(path).substr(0, path.rfind('/') + 1));
}

CString UserDataFolder() { return XdgProductFolder("XDG_DATA_HOME", ".local/share"); }

CString UserConfigFolder() { return XdgProductFolder("XDG_CONFIG_HOME", ".config"); }

bool EnsureFolderExists(const CString& systemPath) {
    const std::string native = ToNativePath(systemPath);
    if (native.empty()) return false;
    // Failures on the way (an existing prefix, no permission) show in the final test.
    for (std::size_t slash = native.find('/', 1); slash != std::string::npos; slash = native.find('/', slash + 1))
        ::mkdir(native.substr(0, slash).c_str(), 0777);
    ::mkdir(native.c_str(), 0777);
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const char* systemPath) {
    struct stat st;
    return StatPath(systemPath, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const char* systemPath) {
    struct stat st;
    return StatPath(systemPath, st) && S_ISDIR(st.st_mode);
}

}  // namespace qm
