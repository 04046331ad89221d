/*
 * Checks the conversions between text and IPv4 socket addresses, the queries for this computer's
 * name and address, and the mapping from errno to socket error numbers. ResolveHostAddress works
 * in host byte order, whereas FillSocketAddress stores port and address in network order, so the
 * tests convert before comparing. Failure details travel through the last error value, which is
 * cleared before a call that should set it.
 */
#include "devices/net/SocketAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "devices/net/SocketErrors.h"
#include "platform/win32/LastError.h"

namespace {

// Two dots in a row make a name the resolver refuses before it asks any server: an unknown host
// that needs no network.
constexpr const char* kUnknownHost = "no-such-host..invalid";

// Leading digits win over the rest of the text, and the number is cut to 16 bits: 65616 is 65536 +
// 80 and gives 80. Text that does not start with a digit is looked up as a service name, and an
// unknown one gives 0, as do empty and null text.
TEST(SocketAddress, PortTextGivesLeadingDigitsOrTheServicePort) {
    const struct {
        const char* text;
        std::uint16_t port;
    } cases[] = {
        {"80", 80},      {"80x", 80},        {"0", 0},       {"65535", 65535}, {"65616", 80},  // low 16 bits
        {"http", 80},    {"https", 443},     {"ssh", 22},    {"domain", 53},   // /etc/services
        {"no-such-service", 0}, {"x80", 0},  {"", 0},        {nullptr, 0},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(SocketPortFromText(item.text), item.port) << (item.text ? item.text : "(null)");
    }
}

TEST(SocketAddress, ResolvesDottedTextNamesAndUnknownHosts) {
    EXPECT_EQ(ResolveHostAddress("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(ResolveHostAddress("10.1.2.3"), 0x0A010203u);
    EXPECT_EQ(ResolveHostAddress("localhost"), 0x7F000001u);
    // The all-ones text is an address, not a name to look up.
    EXPECT_EQ(ResolveHostAddress("255.255.255.255"), 0xFFFFFFFFu);
    EXPECT_EQ(ResolveHostAddress(kUnknownHost), 0xFFFFFFFFu);
    // Null stands for this computer's own name.
    char name[260];
    // The size passed leaves out the terminator, so a buffer of 260 is announced as 259.
    ASSERT_TRUE(GetLocalHostName(name, 259));
    EXPECT_EQ(ResolveHostAddress(nullptr), ResolveHostAddress(name));
}

TEST(SocketAddress, FillSetsFamilyPortAndAddressInNetworkOrder) {
    const struct {
        const char* host;
        const char* port;
        bool result;
        std::uint32_t address;  // host byte order
        std::uint16_t portNumber;
    } cases[] = {
        {"127.0.0.1", "8080", true, 0x7F000001u, 8080},
        {nullptr, "http", true, 0, 80},        // any local address
        {nullptr, nullptr, true, 0, 0},
        {"0.0.0.0", "0", false, 0, 0},         // a host that gives neither address nor port
        {"0.0.0.0", "9", true, 0, 9},
        {kUnknownHost, "80", true, 0xFFFFFFFFu, 80},
    };
    for (const auto& item : cases) {
        sockaddr_in address;
        // Filled with a non-zero pattern, so that a field the function forgets to write, sin_zero
        // included, is noticed.
        std::memset(&address, 0xAB, sizeof address);
        EXPECT_EQ(FillSocketAddress(&address, item.host, item.port, AF_INET), item.result) << item.port;
        EXPECT_EQ(address.sin_family, AF_INET);
        EXPECT_EQ(ntohs(address.sin_port), item.portNumber);
        EXPECT_EQ(ntohl(address.sin_addr.s_addr), item.address);
        EXPECT_EQ(std::memcmp(address.sin_zero, "\0\0\0\0\0\0\0\0", 8), 0);
    }
    sockaddr_in bytes{};
    // Port 258 is 0x0102, so its two bytes differ and a wrong byte order would show. They must
    // appear as 1, 2 after the family.
    ASSERT_TRUE(FillSocketAddress(&bytes, "1.2.3.4", "258", AF_INET));
    const unsigned char expected[8] = {2, 0, 1, 2, 1, 2, 3, 4};  // the wire form: family, port, address
    EXPECT_EQ(std::memcmp(&bytes, expected, 8), 0);
}

TEST(SocketAddress, HostNameOperationsCheckTheBufferAndItsSize) {
    using Operation = bool (*)(char*, int);
    // Both operations follow the same rules for buffer and size, so one body checks them through a
    // function pointer.
    for (const Operation operation : {Operation{GetLocalHostName}, Operation{GetLocalHostAddressText}}) {
        char text[300];
        ASSERT_TRUE(operation(text, 299));
        const int length = static_cast<int>(std::strlen(text));
        ASSERT_GT(length, 0);

        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(operation(nullptr, 10));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(operation(text, 0));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

        // The size does not count the terminator: a text of exactly size characters fits.
        char exact[300];
        // The buffer holds no zero byte beforehand, so the comparison below works only if the
        // operation writes the terminator itself.
        std::memset(exact, 'x', sizeof exact);
        EXPECT_TRUE(operation(exact, length));
        EXPECT_EQ(std::string(exact), std::string(text));
        // Makes sure that length - 1 is at least 1. A size of 0 would be rejected as an invalid
        // parameter and not as a buffer that is too small.
        ASSERT_GT(length, 1);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(operation(exact, length - 1));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    }
}

TEST(SocketAddress, HostAddressTextIsTheResolversFirstAddress) {
    char name[256];
    ASSERT_EQ(gethostname(name, sizeof name), 0);
    char text[32];
    ASSERT_TRUE(GetLocalHostAddressText(text, 31));
    in_addr address{};
    // inet_ntoa expects network byte order, and the resolved address is in host order.
    address.s_addr = htonl(ResolveHostAddress(name));
    EXPECT_STREQ(text, inet_ntoa(address));
}

TEST(SocketAddress, ErrnoOfSocketCallsBecomesTheSocketNumber) {
    const struct {
        int error;
        DWORD socketError;
    } cases[] = {
        {ECONNRESET, WSAECONNRESET}, {ECONNREFUSED, WSAECONNREFUSED}, {EWOULDBLOCK, WSAEWOULDBLOCK},
        {EADDRINUSE, WSAEADDRINUSE}, {ETIMEDOUT, WSAETIMEDOUT},       {ENOTCONN, WSAENOTCONN},
        {EMSGSIZE, WSAEMSGSIZE},     {EPIPE, WSAECONNRESET},           {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    };
    for (const auto& item : cases) EXPECT_EQ(SocketErrorFromErrno(item.error), item.socketError) << item.error;
    errno = ECONNABORTED;
    SetLastSocketError();
    EXPECT_EQ(GetLastError(), WSAECONNABORTED);
}

}  // namespace
