/*
 * Runs HTTP code in child processes to check that libcurl is mapped by the first call that needs
 * it, and that calls fail in an orderly way when it cannot be opened. A child returns 0 on success
 * or a different number for each failing step, so the parent's one comparison shows which step
 * broke.
 */
#include "components/io/network/LibCurlOnDemand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "components/io/network/CInstHttpGet.h"
#include "components/io/network/HttpTransfer.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/NetworkComponentRig.h"

using namespace qm::test;

namespace {

// A mapped library usually takes several lines here, so the tests compare the count with zero and
// not with an exact number.
int LibCurlMappings() {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.find("libcurl") != std::string::npos) ++count;
    return count;
}

// An engine with every class table in place loads no libcurl: a plug-in whose schematic makes no
// HTTP call never pays for its libraries. Each case in a process of its own, since the first HTTP
// call of a process decides.
TEST(LibCurlOnDemand, TheLibraryIsOpenedAtTheFirstHttpCallAndNotBefore) {
    const int result = RunInChildProcess([] {
        if (LibCurlMappings() != 0) return 2;
        CURL* transfer = NewHttpTransfer();
        if (!transfer) return 3;
        curl_easy_cleanup(transfer);
        return LibCurlMappings() > 0 ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
}

TEST(LibCurlOnDemand, WithoutTheLibraryEveryCallFailsTheGetFiresNothingAndTheReasonIsSaidOnce) {
    const int result = RunInChildProcess([] {
        // Has to come before the first curl call, which settles for the whole process whether the
        // library is available.
        SetLibCurlNameForTests("libcurl-absent-for-tests.so.4");
        CapturingMessageSink messages;
        if (NewHttpTransfer() != nullptr || NewHttpTransfer() != nullptr) return 2;
        if (curl_multi_init() != nullptr || curl_url() != nullptr) return 3;
        if (curl_slist_append(nullptr, "Accept: */*") != nullptr) return 4;
        if (curl_easy_setopt(nullptr, CURLOPT_URL, "http://127.0.0.1/") != CURLE_FAILED_INIT) return 5;
        curl_easy_cleanup(nullptr);
        curl_slist_free_all(nullptr);
        {
            // The inner block destroys the rig before the messages are read, so text written
            // during its destruction is included.
            NetworkComponentRig<CInstHttpGet> rig{CInstHttpGet::kTypeId};
            rig.strings[0] = "http://127.0.0.1:9/a.png";
            rig.Trigger(1);
            if (!rig.DispatchUntil([&] { return !rig.component->IsBusy(); })) return 6;
            if (rig.SendsOn(0) != 0) return 7;
        }
        const std::string text = messages.DebugText();
        const std::string reason = "HTTP> libcurl-absent-for-tests.so.4 could not be used (";
        const std::size_t at = text.find(reason);
        // The second search starts just past the first match; finding the reason again means it
        // was reported more than once.
        if (at == std::string::npos || text.find(reason, at + 1) != std::string::npos) return 8;
        return text.find("the HTTP components make no transfers") != std::string::npos ? 0 : 9;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
