/*
 * Builds the two texts of a form post: the encoded body and the URL. The body is put together byte
 * by byte, while the URL is split into host, port and path, checked, and assembled by libcurl's
 * URL functions. An empty URL is the one sign of failure, whatever its cause.
 */
#include "components/io/network/HttpPostRequest.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>

namespace {

// Separators inside a field are encoded as well, so they cannot be taken for the ones between
// fields: "a b&" becomes "a+b%26".
void AppendEncoded(std::string& body, std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Plain char may be signed; unsigned, byte 0xE9 gives the digit indexes 14 and 9 and so
        // "%E9", not a negative index.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '*' || byte == '-' || byte == '.' || byte == '_') {
            body += c;
        } else if (byte == ' ') {
            body += '+';
        } else {
            body += '%';
            body += kDigits[byte >> 4];
            body += kDigits[byte & 0xF];
        }
    }
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Unsigned again, or bytes from 0x80 up could compare as below 0x20 and be refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The number at the start of the text, as the system reads a port: no digits is 0; -1 beyond a
// port's range.
long PortNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so a long row of digits cannot overflow the value.
        if (value > 65535) return -1;
    }
    // "-0" is still 0 and "-5" is out of range; " +8080" gives 8080, and "80abc" gives 80 because
    // reading stops at the first other character.
    return negative && value != 0 ? -1 : value;
}

}  // namespace

// Names "a", "b c" with values "1", "x&y" give "a=1&b+c=x%26y".
std::string FormUrlEncodedBody(const std::vector<CString>* names, const std::vector<CString>* values) {
    std::string body;
    if (!names || !values) return body;
    const std::size_t pairs = std::min(names->size(), values->size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (i > 0) body += '&';
        AppendEncoded(body, (*names)[i].View());
        body += '=';
        AppendEncoded(body, (*values)[i].View());
    }
    return body;
}

std::string HttpPostUrl(std::string_view server, std::string_view path) {
    if (server.empty() || path.empty()) return std::string();
    std::string host(server);
    // Removed before the search for the colon, which would otherwise find the one in "http:".
    if (host.size() >= 7 && strncasecmp(host.c_str(), "http://", 7) == 0) host.erase(0, 7);
    long port = 80;
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = PortNumber(std::string_view(host).substr(colon + 1));
        host.erase(colon);
        if (port == 0) port = 80;  // the system's "0 = the default port"
    }
    std::string fullPath(path);
    if (fullPath.front() != '/') fullPath.insert(0, "/");
    // Checked before libcurl sees the parts. A server text such as ":8080" leaves an empty host
    // and is refused too.
    if (port < 0 || host.empty() || HasControlCharacter(host) || HasControlCharacter(fullPath)) return std::string();

    CURLU* url = curl_url();
    if (!url) return std::string();
    const std::string portText = std::to_string(port);
    std::string result;
    char* text = nullptr;
    // The chain stops at the first part libcurl refuses, and the result then stays empty.
    if (curl_url_set(url, CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_PORT, portText.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_PATH, fullPath.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
        result = text;
    // The text belongs to libcurl and has been copied into the result by now; on failure the
    // pointer is null, which curl_free accepts.
    curl_free(text);
    curl_url_cleanup(url);
    return result;
}
