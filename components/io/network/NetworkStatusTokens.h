#pragma once
// The status exchange between a network server and its peers: the server announces the running and
// the not-running token and answers a peer that sends the status query (in any case) with the
// running token. Every instance of the system uses these same texts; they are sent without
// terminator, and a client treats them as ordinary data.
#include <string_view>

inline constexpr std::string_view kServerRunningToken = "#SRV:RUNNING";
inline constexpr std::string_view kServerNotRunningToken = "#SRV:NOTRUNNING";
inline constexpr std::string_view kServerStatusQueryToken = "#SRV:QUERYSTAT";

static_assert(kServerRunningToken.size() == 12 && kServerNotRunningToken.size() == 15 &&
              kServerStatusQueryToken.size() == 14);
