#pragma once
// The parts of the HTTP POST component's request.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/CString.h"

// A form's fields as an application/x-www-form-urlencoded body: name=value pairs joined by '&',
// as many as the shorter list has; a space is '+', ASCII letters, digits and '*', '-', '.', '_'
// stay, every other byte is '%' and two upper-case hexadecimal digits. Empty when either list is
// missing or empty.
std::string FormUrlEncodedBody(const std::vector<CString>* names, const std::vector<CString>* values);

// The http URL of a post, built part by part from the server text ("host" or "host:port", either
// optionally after "http://" in any case; a port that is no number is the default, 80) and the
// path ("/" put in front when missing). Empty, so nothing is sent, when either text is empty, the
// port is beyond 0 to 65535, host or path holds a control character (schematic text cannot add a
// header line or move the request), or the host is no host name.
std::string HttpPostUrl(std::string_view server, std::string_view path);
