#pragma once
// What the HTTP components ask of every libcurl transfer: libcurl set up once for the process,
// only http and https (also for redirects, and for a URL without a scheme), no signals (the
// transfers run on several threads), at most 30 redirects. Proxies come from the environment
// (http_proxy, https_proxy, no_proxy), libcurl's rule; TLS certificates are verified.
#include <curl/curl.h>

// Null when libcurl cannot make a handle.
CURL* NewHttpTransfer();
