/*
 * Turns host and port texts into IPv4 socket addresses and reports the local machine's name and
 * address. ResolveHostAddress gives addresses in host byte order, and FillSocketAddress turns them
 * back to network order for the socket calls. A failed lookup yields all ones rather than a
 * separate error, which callers have to allow for. Name lookups go through LookUpIPv4, and its
 * callers use the first entry found.
 */
#include "devices/net/SocketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "devices/net/SocketErrors.h"
#include "platform/win32/LastError.h"

namespace {

constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
// The local host name buffer of the resolver: 260 bytes with the terminator.
constexpr int kHostNameSize = 259;

// A getaddrinfo list must go back through freeaddrinfo, not delete; unique_ptr skips the call for
// null.
struct AddrInfoFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

AddrInfoList LookUpIPv4(const char* name, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0) return nullptr;
    return AddrInfoList(list);
}

bool CheckTextBuffer(const char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// size does not count the terminator.
bool CopyText(char* buffer, int size, const char* text) {
    const std::size_t length = std::strlen(text);
    // A size of 15 takes 15 characters and writes 16 bytes, so the buffer needs one byte more than
    // size. A longer text leaves it untouched.
    if (length > static_cast<std::size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(buffer, text, length + 1);
    return true;
}

bool ReadHostName(char (&name)[256]) {
    if (gethostname(name, sizeof name) != 0) {
        SetLastSocketError();
        return false;
    }
    // gethostname need not terminate a name it had to cut.
    name[sizeof name - 1] = '\0';
    return true;
}

}  // namespace

bool IsSamePeer(const sockaddr_in& a, const sockaddr_in& b) {
    // The padding in sin_zero is left out, so it cannot make equal peers differ.
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

std::uint16_t SocketPortFromText(const char* port) {
    if (port == nullptr || *port == '\0') return 0;
    // A leading digit decides for a number, and reading stops at the first other character: "80x"
    // gives 80.
    if (std::isdigit(static_cast<unsigned char>(*port))) {
        unsigned number = 0;
        for (const char* digit = port; std::isdigit(static_cast<unsigned char>(*digit)); ++digit) {
            number = number * 10 + static_cast<unsigned>(*digit - '0');
            // Masking at each step also prevents overflow: "65616" reaches 6561, then 65616, which
            // keeps 80.
            number &= 0xFFFFu;  // the port keeps the low 16 bits, as a cast of the number would
        }
        return static_cast<std::uint16_t>(number);
    }
    servent entry{};
    servent* found = nullptr;
    char text[1024];
    // The null protocol accepts an entry for any protocol; an unknown service gives port 0.
    if (getservbyname_r(port, nullptr, &entry, text, sizeof text, &found) != 0 || found == nullptr) return 0;
    return ntohs(static_cast<std::uint16_t>(found->s_port));
}

bool FillSocketAddress(sockaddr_in* address, const char* host, const char* port, int family) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = static_cast<sa_family_t>(family);
    address->sin_port = htons(SocketPortFromText(port));
    if (host == nullptr) return true;
    address->sin_addr.s_addr = htonl(ResolveHostAddress(host));
    // False only when address and port are both 0. A failed lookup is all ones and therefore
    // returns true.
    return address->sin_addr.s_addr != 0 || address->sin_port != 0;
}

std::uint32_t ResolveHostAddress(const char* host) {
    char localName[kHostNameSize + 1];
    if (host == nullptr) {
        if (!GetLocalHostName(localName, kHostNameSize)) return kNoAddress;
        host = localName;
    }
    const in_addr_t dotted = inet_addr(host);
    // inet_addr returns INADDR_NONE both for bad text and for the broadcast address, so that one
    // text is compared directly.
    if (dotted != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) return ntohl(dotted);
    const AddrInfoList found = LookUpIPv4(host, 0);
    if (!found) return kNoAddress;
    return ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
}

bool GetLocalHostName(char* buffer, int size) {
    if (!CheckTextBuffer(buffer, size)) return false;
    char name[256];
    if (!ReadHostName(name)) return false;
    const AddrInfoList found = LookUpIPv4(name, AI_CANONNAME);
    // Without a canonical name from the resolver, the plain host name is used.
    if (found && found->ai_canonname != nullptr) return CopyText(buffer, size, found->ai_canonname);
    return CopyText(buffer, size, name);
}

bool GetLocalHostAddressText(char* buffer, int size) {
    if (!CheckTextBuffer(buffer, size)) return false;
    char name[256];
    if (!ReadHostName(name)) return false;
    const AddrInfoList found = LookUpIPv4(name, 0);
    if (!found || found->ai_addrlen < sizeof(sockaddr_in)) {
        SetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    // The address is in network order, so the bytes already stand in the order they are printed;
    // the longest text has 15 characters plus the terminator.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return CopyText(buffer, size, text);
}
