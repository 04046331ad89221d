#pragma once
// The IPv4 socket address of the socket layer and the operations on host and port texts that need
// no socket. The 16-byte address is sockaddr_in: family, port and address in network byte order,
// 8 bytes of zero.
#include <netinet/in.h>

#include <cstdint>

static_assert(sizeof(sockaddr_in) == 16, "the socket address is 16 bytes");

// Two addresses are the same peer when family, port and address are equal.
bool IsSamePeer(const sockaddr_in& a, const sockaddr_in& b);

// The port of a port text, in host byte order: the leading decimal digits when the text starts
// with one, else the port the service database lists for the name (any protocol); 0 for null, an
// empty text or an unknown name.
std::uint16_t SocketPortFromText(const char* port);

// Zeroes the address and sets family and port; the address is ResolveHostAddress(host) with a host
// text, 0 (any address) without. False only when a host text was given and both the address and
// the port came out 0.
bool FillSocketAddress(sockaddr_in* address, const char* host, const char* port, int family);

// The IPv4 address of a host text, in host byte order: dotted text first, then the resolver's first
// address; 255.255.255.255 for a name it does not know. Null asks for this computer's full name.
std::uint32_t ResolveHostAddress(const char* host);

// This computer's host name, the resolver's full name for it where it knows one. The buffer holds
// size + 1 bytes. Last error 87 for a null buffer or a size of 0, 122 when the name is longer than
// size characters.
bool GetLocalHostName(char* buffer, int size);
// The first IPv4 address of this computer's host name as "%u.%u.%u.%u"; errors as GetLocalHostName.
bool GetLocalHostAddressText(char* buffer, int size);
