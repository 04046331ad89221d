// The whole test program runs with its own home, configuration and data folders, so nothing a test
// does (or a process-wide object such as the preferences, built on first use) reads or changes the
// settings of the person running the tests. Set before main, removed at exit.
//
// The same home holds the ALSA configuration PortAudio reads on its first use: the default device
// and "qm_null" discard what they get, "qm_tap" writes what it plays raw into $HOME/tap.raw (its
// capture side is the null device: a file device would write the silence it records into the same
// file, over what is played). So the audio device tests run alike with or without a sound card,
// and no JACK server is started for them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "asm/WaveTable.h"

namespace {

// Set to the home while it exists, so the test program started again by a death test, which ends
// without running destructors, uses its parent's home instead of leaving one of its own behind.
constexpr const char* kHomeVariable = "QM_TESTS_HOME";

class IsolatedUserFolders {
public:
    IsolatedUserFolders() {
        std::error_code ignored;
        if (const char* inherited = std::getenv(kHomeVariable);
            inherited && std::filesystem::is_directory(inherited, ignored))
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-tests-home-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        m_folder = pattern;
        m_owner = ::getpid();
        ::setenv(kHomeVariable, m_folder.c_str(), 1);
        ::setenv("HOME", m_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        std::ofstream(m_folder + "/.asoundrc") << "pcm.!default { type null }\n"
                                                  "pcm.qm_null { type null }\n"
                                                  "pcm.qm_tap { type asym capture.pcm \"qm_null\"\n"
                                                  "  playback.pcm { type file slave.pcm \"qm_null\" file \""
                                               << m_folder << "/tap.raw\" format \"raw\" } }\n";
    }
    ~IsolatedUserFolders() {
        // Forked children (death tests, helper processes) that call exit() must leave it alone.
        if (m_folder.empty() || ::getpid() != m_owner) return;
        // A wave-table worker still running would write its cache file into the removed folder.
        WaitForWaveTables();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
    pid_t m_owner = 0;
};

const IsolatedUserFolders isolatedUserFolders;

}  // namespace
