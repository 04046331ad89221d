/*
 * Translates the errno of a failed socket call into the socket number callers test for, by a
 * front-to-back search of a fixed table. SetLastSocketError reads errno itself, so it has to run
 * before any other call that may change errno.
 */
#include "devices/net/SocketErrors.h"

#include <cerrno>

#include "platform/win32/LastError.h"

namespace {

struct ErrnoSocketError {
    int error;
    DWORD socketError;
};

// Several errno values share one socket number (EPERM with EACCES, ENFILE with EMFILE, EPIPE with
// ECONNRESET, ENOMEM with ENOBUFS), so the mapping cannot be reversed.
constexpr ErrnoSocketError kSocketErrors[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

}  // namespace

DWORD SocketErrorFromErrno(int error) {
    for (const ErrnoSocketError& entry : kSocketErrors) {
        if (entry.error == error) return entry.socketError;
    }
    // An errno outside the table passes through: ENOENT, 2 on Linux, comes out as 2.
    return static_cast<DWORD>(error);
}

void SetLastSocketError() { SetLastError(SocketErrorFromErrno(errno)); }
