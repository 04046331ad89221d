#pragma once
// What every fuzz target needs around the engine: message boxes and debug texts are answered at
// once and never printed (a run goes through millions of inputs), and nothing the engine builds on
// first use reads or writes the folders of the person running the fuzzer.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

namespace qm::fuzz {

class SilentMessageSink : public IMessageSink {
public:
    int OnMessageBox(const CString&, const CString&, UINT type) override { return DefaultMessageBoxAnswer(type); }
    void OnDebugOutput(const CString&) override {}
};

// Home, configuration and data folders of the run, removed when the run ends normally.
class ScratchUserFolders {
public:
    ScratchUserFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-fuzz-home-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        m_folder = pattern;
        ::setenv("HOME", m_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~ScratchUserFolders() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchUserFolders(const ScratchUserFolders&) = delete;
    ScratchUserFolders& operator=(const ScratchUserFolders&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
};

// The run's folders; files a target writes go here too, so they go when the run ends.
inline const ScratchUserFolders& Scratch() {
    static ScratchUserFolders folders;
    return folders;
}

// Call at the start of every input; only the first call does anything.
inline void PrepareEngine() {
    (void)Scratch();
    static SilentMessageSink sink;
    static IMessageSink* previous = SetMessageSink(&sink);
    (void)previous;
}

// Aborts, so that the fuzzer keeps the input, when a property that must hold does not.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace qm::fuzz
