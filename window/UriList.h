#pragma once
// The file names of a text/uri-list, the form drag and drop between X clients carries files in.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/mfc/CString.h"

// One entry per URI line in order (comment and empty lines give none), the system form of the
// local file it names; none for a URI that names no local file (another scheme or host), a path
// that is relative or badly escaped or holds a zero byte, or a name the engine's Windows-1252
// paths cannot hold exactly. Lines end in CR LF or LF; the list ends at its first zero byte.
std::vector<std::optional<CString>> FileNamesOfUriList(std::string_view list);
