#pragma once
// The sound libraries' own messages — ALSA's error handler, JACK's error and info functions — go to
// one log file instead of the terminal: PortAudio's start probes every ALSA device, OSS node and
// the JACK server, and each that is missing is reported there, which is no fault of the program.
// Without a log file the messages are dropped. The hooks are set before PortAudio starts.
#include <string>

// Sets the hooks once; later calls do nothing.
void RouteSoundLibraryMessages();
// The program's log: the file is started empty, and each message is one line in it ("ALSA: …",
// "JACK: …"). An empty path closes it. False when the file cannot be written.
bool SetSoundLibraryLogFile(const std::string& nativePath);
// The number of messages since the log file was set (or since start without one).
int GetSoundLibraryMessageCount();
