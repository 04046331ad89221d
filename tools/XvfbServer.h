#pragma once
// An X server of the test's or benchmark's own: Xvfb on a free display number (-displayfd), no TCP,
// started as a child process. Tests that need X skip with the reason when Xvfb is not installed or
// does not start. Stop() takes the server away, as a crashing or closing server would.
// Header-only.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qm::vsthost {

class XvfbServer {
public:
    explicit XvfbServer(int width = 640, int height = 480) {
        int fds[2];
        if (::pipe(fds) != 0) {
            m_reason = "no pipe for Xvfb";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(), "-noreset",
                   static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c;
        // A signal handler without SA_RESTART (libruby's SIGCHLD) interrupts the poll and the read.
        for (;;) {
            const int ready = ::poll(&wait, 1, 10000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            const ssize_t got = ::read(fds[0], &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got != 1 || c == '\n') break;
            number.push_back(c);
        }
        ::close(fds[0]);
        if (number.empty()) {
            m_reason = "Xvfb is not installed or did not start (scripts/setup installs it)";
            Stop();
            return;
        }
        m_display = ":" + number;
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return !m_display.empty(); }
    const std::string& DisplayName() const { return m_display; }
    const std::string& Reason() const { return m_reason; }

    void Stop() {
        if (m_pid > 0) {
            // Xvfb's handler only marks the end: a SIGTERM taken after its last wakeup, just before it
            // goes back to sleep, leaves it asleep until its screen-saver timer (ten minutes). The
            // signal is sent again until it ends; until reaped, the pid cannot be another's.
            for (int sent = 0;; ++sent) {
                if (sent % 10 == 0) ::kill(m_pid, SIGTERM);
                int status = 0;
                const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
                // A handler without SA_RESTART (libruby's SIGCHLD) may interrupt the wait.
                if (reaped == m_pid || (reaped < 0 && errno != EINTR)) break;
                ::usleep(10000);
            }
            m_pid = -1;
        }
        m_display.clear();
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_reason;
};

}  // namespace qm::vsthost
