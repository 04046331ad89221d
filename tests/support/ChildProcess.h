#pragma once
// Runs a piece of a test in a separate process (fork), for behaviour between processes. The child
// ends with _exit, so it runs no destructors of the parent's objects; answers the child's exit
// code, or -1 when it did not end normally.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <vector>

namespace qm::test {

// Starts the child and answers its process id; the body's result becomes its exit code.
inline pid_t StartChildProcess(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 99;
        }
        ::_exit(code);
    }
    return pid;
}

inline int WaitForChildProcess(pid_t pid) {
    int status = 0;
    if (pid < 0) return -1;
    // A handler without SA_RESTART (libruby's SIGCHLD, once it runs in the process) interrupts the wait.
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunInChildProcess(const std::function<int()>& body) { return WaitForChildProcess(StartChildProcess(body)); }

}  // namespace qm::test
