// The HTTP components' costs. A GET of a 100 KB and a 1 MB body from the tests' loopback server
// through the whole component (task worker, receive buffer, body file, read back, decoding
// attempt of bytes that are no image, the finish on the GUI heap, busy-dispatched), against
// libcurl's own transfer of the same body into memory on the calling thread. And the POST
// component's form body for 10 and 100 fields.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

#include "components/io/network/CInstHttpGet.h"
#include "components/io/network/HttpPostRequest.h"
#include "support/LoopbackHttpServer.h"
#include "support/NetworkComponentRig.h"

namespace {

std::string Body(std::size_t size) {
    std::string body(size, '\0');
    std::uint32_t seed = 12345;
    for (char& c : body) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    body[0] = 'x';  // no image format starts so
    return body;
}

void BM_HttpGetThroughTheComponent(benchmark::State& state) {
    qm::test::LoopbackHttpServer server;
    qm::test::LoopbackHttpServer::Response response;
    response.body = Body(static_cast<std::size_t>(state.range(0)));
    server.Respond(response);
    qm::test::NetworkComponentRig<CInstHttpGet> rig{CInstHttpGet::kTypeId};
    rig.strings[0] = CString(server.Url("/body").c_str());
    for (auto _ : state) {
        rig.Trigger(1);
        while (rig.component->IsBusy()) rig.Dispatch();
    }
    if (rig.SendsOn(0) != static_cast<int>(state.iterations())) state.SkipWithError("a download did not finish");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HttpGetThroughTheComponent)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::size_t IntoMemory(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_HttpGetIntoMemoryBaseline(benchmark::State& state) {
    qm::test::LoopbackHttpServer server;
    qm::test::LoopbackHttpServer::Response response;
    response.body = Body(static_cast<std::size_t>(state.range(0)));
    server.Respond(response);
    const std::string url = server.Url("/body");
    std::string received;
    for (auto _ : state) {
        received.clear();
        CURL* transfer = curl_easy_init();
        curl_easy_setopt(transfer, CURLOPT_URL, url.c_str());
        curl_easy_setopt(transfer, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &IntoMemory);
        curl_easy_setopt(transfer, CURLOPT_WRITEDATA, &received);
        curl_easy_perform(transfer);
        curl_easy_cleanup(transfer);
    }
    if (received.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the body was not received");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HttpGetIntoMemoryBaseline)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HttpPostFormBody(benchmark::State& state) {
    std::vector<CString> names, values;
    for (int i = 0; i < state.range(0); ++i) {
        names.emplace_back(("field_" + std::to_string(i)).c_str());
        values.emplace_back(("a value & more = " + std::to_string(i * 7919)).c_str());
    }
    for (auto _ : state) benchmark::DoNotOptimize(FormUrlEncodedBody(&names, &values));
}
BENCHMARK(BM_HttpPostFormBody)->Arg(10)->Arg(100);

}  // namespace
