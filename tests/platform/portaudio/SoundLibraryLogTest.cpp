// The sound libraries' messages reach the log file, one line each, and not the terminal: checked in
// a process of its own, whose stderr must stay empty, with an ALSA device and a JACK server that
// do not exist.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <alsa/asoundlib.h>

#include "platform/portaudio/SoundLibraryLog.h"
#include "support/TempFolder.h"

namespace {

using JackClientOpen = void* (*)(const char*, int, int*, ...);
constexpr int kJackNoStartServer = 0x01;
constexpr int kJackServerName = 0x04;

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The child's exit status: 0 when every message went to the log, else a bit per fault.
int ProbeMissingDevicesIntoTheLog() {
    int faults = 0;
    qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/sound.log";
    if (!SetSoundLibraryLogFile(path)) return 1;
    RouteSoundLibraryMessages();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "quillmere_no_such_pcm", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0) snd_pcm_close(pcm);
    const auto open = reinterpret_cast<JackClientOpen>(::dlsym(RTLD_DEFAULT, "jack_client_open"));
    int status = 0;
    if (open && open("quillmere", kJackNoStartServer | kJackServerName, &status, "quillmere_no_such_server")) faults |= 2;
    if (GetSoundLibraryMessageCount() < (open ? 2 : 1)) faults |= 16;
    SetSoundLibraryLogFile("");
    const std::string log = Read(path);
    if (log.find("ALSA: Unknown PCM quillmere_no_such_pcm") == std::string::npos) faults |= 4;
    if (open && log.find("\nJACK: ") == std::string::npos) faults |= 8;
    return faults;
}

TEST(SoundLibraryLog, MessagesOfMissingDevicesGoToTheLogNotTheTerminal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ProbeMissingDevicesIntoTheLog()), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
