/*
 * Splits a URI list into lines and puts each URI through a chain of steps: check the scheme and
 * host, decode the percent escapes, then convert the path to the engine's form. A step that
 * refuses gives nullopt, which travels up and becomes that line's entry, so one bad URI does not
 * stop the rest. No state is kept between calls.
 */
#include "window/UriList.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "platform/Paths.h"

namespace {

// Folds ASCII capitals in text only, whatever the locale; prefix is compared as it stands.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two characters have to follow the percent sign: in "a%4", i is 1 and the size 3, so it
        // is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        // "%00" is refused because a zero byte would end the path early in C calls.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, an 'A'. The output is not scanned again, so "%2541" becomes
        // "%41".
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// File managers name this machine by its host name as often as by "localhost".
bool IsThisMachine(std::string_view host) {
    if (host.empty() || EqualsNoCase(host, "localhost")) return true;
    // The zeroed extra byte keeps the name terminated even if gethostname cuts it short.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 && name[0] && EqualsNoCase(host, name);
}

// The file-system path of a local file URI: "file:/p", "file:///p", "file://localhost/p" or
// "file://<this machine>/p".
std::optional<std::string> LocalPathOf(std::string_view uri) {
    if (!StartsWithNoCase(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!IsThisMachine(host)) return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Decoded only after the host is split off, so an escaped slash cannot end the host.
    std::optional<std::string> path = PercentDecoded(rest);
    if (!path || path->empty() || (*path)[0] != '/') return std::nullopt;
    return path;
}

std::optional<CString> FileNameOf(std::string_view uri) {
    const std::optional<std::string> path = LocalPathOf(uri);
    if (!path) return std::nullopt;
    // A name that does not come back to the same bytes would open another file, or none.
    CString name = qm::FromNativePath(*path);
    if (qm::ToNativePath(name) != *path) return std::nullopt;
    return name;
}

}  // namespace

std::vector<std::optional<CString>> FileNamesOfUriList(std::string_view list) {
    list = list.substr(0, list.find('\0'));
    std::vector<std::optional<CString>> names;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // A last line without a newline takes the whole remainder, which ends the loop.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        names.push_back(FileNameOf(line));
    }
    return names;
}
