#pragma once
// An independent PNG reader, run by Python, for tests that check what the engine writes as PNG.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

extern char** environ;

namespace qm::test {

// An independent PNG reader: checks the signature and every chunk's CRC, inflates the image data
// and undoes the row filters, then prints "width height" and one AARRGGBB word per pixel.
inline constexpr const char* kPngReader = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
if data[:8] != b'\x89PNG\r\n\x1a\n':
    sys.exit('bad signature')
pos, idat, header, ended = 8, b'', None, False
while pos + 12 <= len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    if zlib.crc32(kind + body) & 0xffffffff != crc:
        sys.exit('bad crc in ' + kind.decode('latin-1'))
    if kind == b'IHDR':
        header = struct.unpack('>IIBBBBB', body)
    elif kind == b'IDAT':
        idat += body
    elif kind == b'IEND':
        ended = True
        break
    pos += 12 + length
if header is None or not ended:
    sys.exit('missing IHDR or IEND')
w, h, depth, colour, method, filtering, interlace = header
if depth != 8 or colour not in (2, 6) or interlace != 0:
    sys.exit('unexpected format %r' % (header,))
bpp = 4 if colour == 6 else 3
raw = zlib.decompress(idat)
stride = w * bpp
if len(raw) != h * (stride + 1):
    sys.exit('wrong data length')
prev = bytearray(stride)
out = ['%d %d' % (w, h)]
for y in range(h):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        if f == 1:
            line[x] = (line[x] + a) & 255
        elif f == 2:
            line[x] = (line[x] + b) & 255
        elif f == 3:
            line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif f != 0:
            sys.exit('bad filter')
    for x in range(w):
        px = line[x * bpp:(x + 1) * bpp]
        alpha = px[3] if bpp == 4 else 255
        out.append('%02x%02x%02x%02x' % (alpha, px[0], px[1], px[2]))
    prev = line
print('\n'.join(out))
)PY";

inline std::string FindPython() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/python3";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs the reader on the file; false (with the reader's complaint in output) when it rejects it.
inline bool ReadPngIndependently(const std::string& python, const std::string& file, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::string arg0 = python, arg1 = "-c", arg2 = kPngReader, arg3 = file;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output.clear();
    char buffer[4096];
    ssize_t n;
    // A signal handler without SA_RESTART (libruby's SIGCHLD) interrupts the read and the wait.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    if (spawned != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qm::test
