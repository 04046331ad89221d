#pragma once
// An empty file with a name of its own, made in a folder and removed when the scope ends: the work
// copies of an export, which two exports at once must never share.
#include <string>

#include "platform/mfc/CString.h"

namespace qm {

class TemporaryFile {
public:
    // folder + "\" + prefix + six characters + suffix; nothing is made for an empty folder or one
    // that cannot take the file.
    TemporaryFile(const CString& folder, const char* prefix, const char* suffix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsMade() const { return !m_native.empty(); }
    // The system path.
    const CString& Path() const { return m_path; }

private:
    std::string m_native;
    CString m_path;
};

}  // namespace qm
