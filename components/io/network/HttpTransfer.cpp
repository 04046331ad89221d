#include "components/io/network/HttpTransfer.h"

#include <mutex>

CURL* NewHttpTransfer() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* transfer = curl_easy_init();
    if (!transfer) return nullptr;
    // Schematic text must not reach files or other protocols through the URL or a redirect.
    curl_easy_setopt(transfer, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(transfer, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(transfer, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(transfer, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(transfer, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(transfer, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    return transfer;
}
