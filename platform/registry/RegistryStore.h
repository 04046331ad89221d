#pragma once
// The registry's file: $XDG_CONFIG_HOME/Tallowbrook/Quillmere/registry. Readers read the whole
// file; a change is read, applied and written back under an exclusive lock on "registry.lock", then
// renamed into place, so two processes never lose each other's changes and a reader never sees half
// a file. A file that is not a well-formed registry is set aside as "registry.damaged" and the
// registry starts empty.
#include <functional>
#include <string>

#include "platform/registry/RegistryContent.h"

namespace qm {

class RegistryStore {
public:
    // The store of the current user's configuration folder, as the environment names it now.
    static RegistryStore ForCurrentUser();
    // A store in the given file-system folder (which is created on the first write).
    explicit RegistryStore(std::string nativeFolder);

    // The current content; empty when there is no file or it had to be set aside. 0 or the errno
    // of a file that exists but cannot be read.
    RegistryContent Read(int* error = nullptr) const;

    // Runs change on the current content and writes the result when change answers true. Answers
    // 0 or the errno of the failure; nothing is written when the current file cannot be read.
    int Update(const std::function<bool(RegistryContent&)>& change) const;

    const std::string& FilePath() const { return m_file; }
    std::string DamagedFilePath() const { return m_file + ".damaged"; }

private:
    enum class ReadResult { Ok, Missing, Damaged, Failed };
    ReadResult ReadFile(RegistryContent& content, int& error) const;
    // Called with the exclusive lock held.
    void SetDamagedFileAside() const;

    std::string m_folder;
    std::string m_file;
};

}  // namespace qm
