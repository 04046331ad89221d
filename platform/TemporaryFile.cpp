/*
 * Lets mkostemps pick and create a unique file in one step, then keeps its name alone, so that the
 * destructor can remove it.
 */
#include "platform/TemporaryFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/Paths.h"

namespace qm {

TemporaryFile::TemporaryFile(const CString& folder, const char* prefix, const char* suffix) {
    if (folder.IsEmpty()) return;
    std::string pattern = ToNativePath(folder + "\\" + prefix + "XXXXXX" + suffix);
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(std::strlen(suffix)), O_CLOEXEC);
    if (fd < 0) return;
    ::close(fd);
    // Set after success alone, so a failed creation leaves nothing to unlink.
    m_native = pattern;
    m_path = FromNativePath(pattern);
}

TemporaryFile::~TemporaryFile() {
    if (!m_native.empty()) ::unlink(m_native.c_str());
}

}  // namespace qm
