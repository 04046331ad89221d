// libcurl opened at the first HTTP call, not with the engine. Linked, it brought some thirty
// libraries (TLS, Kerberos, LDAP…) into every process that loads the plug-in — 8 ms of a plug-in
// start and 6 MiB — and a host without libcurl could not load the plug-in at all. These
// definitions stand for the libcurl functions the HTTP components call; the first call opens the
// library and takes all of them from it, or none. Without it every call fails as libcurl does when
// it cannot start (null handles, CURLE_FAILED_INIT), and the debug output says why, once.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <string>

#include "components/io/network/LibCurlOnDemand.h"
#include "platform/drivers/DriverFunctionTable.h"
#include "platform/win32/MessageSink.h"

namespace {

// The variadic ones take exactly one argument after the option: a long, a pointer or a
// curl_off_t, which this ABI passes alike, so it is handed on as one machine word.
#define QM_LIBCURL_FUNCTIONS(X)                                                                         \
    X(curl_global_init, CURLcode, (long flags))                                                         \
    X(curl_free, void, (void* p))                                                                       \
    X(curl_slist_append, curl_slist*, (curl_slist * list, const char* text))                            \
    X(curl_slist_free_all, void, (curl_slist * list))                                                   \
    X(curl_easy_init, CURL*, ())                                                                        \
    X(curl_easy_setopt, CURLcode, (CURL * curl, CURLoption option, ...))                                \
    X(curl_easy_perform, CURLcode, (CURL * curl))                                                       \
    X(curl_easy_cleanup, void, (CURL * curl))                                                           \
    X(curl_easy_getinfo, CURLcode, (CURL * curl, CURLINFO info, ...))                                   \
    X(curl_multi_init, CURLM*, ())                                                                      \
    X(curl_multi_add_handle, CURLMcode, (CURLM * multi, CURL * curl))                                   \
    X(curl_multi_remove_handle, CURLMcode, (CURLM * multi, CURL * curl))                                \
    X(curl_multi_poll, CURLMcode, (CURLM * multi, curl_waitfd * extra, unsigned int count, int ms, int* ret)) \
    X(curl_multi_wakeup, CURLMcode, (CURLM * multi))                                                    \
    X(curl_multi_perform, CURLMcode, (CURLM * multi, int* running))                                     \
    X(curl_multi_cleanup, CURLMcode, (CURLM * multi))                                                   \
    X(curl_multi_info_read, CURLMsg*, (CURLM * multi, int* queued))                                     \
    X(curl_url, CURLU*, ())                                                                             \
    X(curl_url_cleanup, void, (CURLU * url))                                                            \
    X(curl_url_get, CURLUcode, (CURLU * url, CURLUPart what, char** part, unsigned int flags))          \
    X(curl_url_set, CURLUcode, (CURLU * url, CURLUPart what, const char* part, unsigned int flags))

QM_DRIVER_FUNCTION_TABLE(LibCurlFunctions, QM_LIBCURL_FUNCTIONS)

std::string& LibraryName() {
    static std::string name = "libcurl.so.4";
    return name;
}

const LibCurlFunctions& Curl() {
    static const LibCurlFunctions functions = [] {
        LibCurlFunctions table;
        void* library = dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
        const char* why = library ? nullptr : dlerror();
        if (!table.Resolve(library)) {
            const std::string text = "HTTP> " + LibraryName() + " could not be used (" +
                                     (why ? why : "a function is missing") +
                                     "): the HTTP components make no transfers (Debian package libcurl4)\n";
            OutputDebugString(text.c_str());
        }
        return table;
    }();
    return functions;
}

}  // namespace

void SetLibCurlNameForTests(const char* name) { LibraryName() = name; }

extern "C" {

CURLcode curl_global_init(long flags) { return Curl().curl_global_init ? Curl().curl_global_init(flags) : CURLE_FAILED_INIT; }

void curl_free(void* p) {
    if (Curl().curl_free) Curl().curl_free(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return Curl().curl_slist_append ? Curl().curl_slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (Curl().curl_slist_free_all) Curl().curl_slist_free_all(list);
}

CURL* curl_easy_init() { return Curl().curl_easy_init ? Curl().curl_easy_init() : nullptr; }

// libcurl's declarations put an enum before the "...", which va_start reads as the int this ABI
// passes it as, as libcurl's own definitions do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wvarargs"

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    va_list arguments;
    va_start(arguments, option);
    void* value = va_arg(arguments, void*);
    va_end(arguments);
    return Curl().curl_easy_setopt ? Curl().curl_easy_setopt(curl, option, value) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_perform(CURL* curl) { return Curl().curl_easy_perform ? Curl().curl_easy_perform(curl) : CURLE_FAILED_INIT; }

void curl_easy_cleanup(CURL* curl) {
    if (Curl().curl_easy_cleanup) Curl().curl_easy_cleanup(curl);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    va_list arguments;
    va_start(arguments, info);
    void* value = va_arg(arguments, void*);
    va_end(arguments);
    return Curl().curl_easy_getinfo ? Curl().curl_easy_getinfo(curl, info, value) : CURLE_FAILED_INIT;
}

#pragma GCC diagnostic pop

CURLM* curl_multi_init() { return Curl().curl_multi_init ? Curl().curl_multi_init() : nullptr; }

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    return Curl().curl_multi_add_handle ? Curl().curl_multi_add_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    return Curl().curl_multi_remove_handle ? Curl().curl_multi_remove_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int ms, int* ret) {
    return Curl().curl_multi_poll ? Curl().curl_multi_poll(multi, extra, count, ms, ret) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    return Curl().curl_multi_wakeup ? Curl().curl_multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return Curl().curl_multi_perform ? Curl().curl_multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    return Curl().curl_multi_cleanup ? Curl().curl_multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    if (Curl().curl_multi_info_read) return Curl().curl_multi_info_read(multi, queued);
    if (queued) *queued = 0;
    return nullptr;
}

CURLU* curl_url() { return Curl().curl_url ? Curl().curl_url() : nullptr; }

void curl_url_cleanup(CURLU* url) {
    if (Curl().curl_url_cleanup) Curl().curl_url_cleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
    return Curl().curl_url_get ? Curl().curl_url_get(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
    return Curl().curl_url_set ? Curl().curl_url_set(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
