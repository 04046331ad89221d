/*
 * Sends forms through the HTTP post component to a server on the loopback interface and checks
 * both sides: the request as the server received it, and the success flag and response text on the
 * outputs. The results are in place when the send trigger returns, so the tests read them without
 * waiting. The two functions that build the URL and the form body are also tested alone, with
 * tables of inputs. Whatever the outcome, one send fires both outputs once.
 */
#include "components/io/network/CInstHttpPost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/io/network/HttpPostRequest.h"
#include "support/LoopbackHttpServer.h"
#include "support/NetworkComponentRig.h"

using namespace qm::test;

namespace {

enum Input { kServerIn = 0, kPathIn = 1, kNamesIn = 2, kValuesIn = 3, kSendIn = 4 };
enum Output { kSuccessOut = 0, kResponseOut = 1 };

std::vector<CString> Texts(std::initializer_list<const char*> texts) {
    std::vector<CString> result;
    for (const char* text : texts) result.emplace_back(text);
    return result;
}

class HttpPost : public ::testing::Test {
protected:
    HttpPost() {
        // Hands out pointers to the fixture's own lists, so a test can assign new names or values
        // after construction and the next post uses them. Other inputs get a null pointer.
        rig.source->onGetStringArray = [this](TriggerId, WORD index) -> std::vector<CString>* {
            if (index == kNamesIn) return &names;
            if (index == kValuesIn) return &values;
            return nullptr;
        };
        LoopbackHttpServer::Response page;
        page.headerLines = {"Content-Type: text/plain"};
        page.body = "thanks";
        server.Respond(page);
    }
    void Post(const std::string& host, const std::string& path) {
        rig.strings[kServerIn] = CString(host.c_str());
        rig.strings[kPathIn] = CString(path.c_str());
        rig.Trigger(kSendIn);
    }
    std::string Port() const { return std::to_string(server.Port()); }

    LoopbackHttpServer server;
    NetworkComponentRig<CInstHttpPost> rig{CInstHttpPost::kTypeId};
    // One name more than there are values: "c" has no partner and must be missing from the body,
    // which becomes "a=1&b=2".
    std::vector<CString> names = Texts({"a", "b", "c"});
    std::vector<CString> values = Texts({"1", "2"});
};

}  // namespace

TEST_F(HttpPost, TheFormGoesToTheHostPortAndPathWithTheFieldsThatHaveBothANameAndAValue) {
    // The scheme in capitals and the path without its slash are both deliberate: the scheme is
    // recognised and taken off, and the slash is added.
    Post("HTTP://127.0.0.1:" + Port(), "form");
    EXPECT_TRUE(rig.Flag(kSuccessOut));
    EXPECT_EQ(rig.Output(kResponseOut), "thanks");
    EXPECT_EQ(rig.SendsOn(kSuccessOut), 1);
    EXPECT_EQ(rig.SendsOn(kResponseOut), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    const LoopbackHttpServer::Request request = server.Requests()[0];
    EXPECT_EQ(request.line, "POST /form HTTP/1.1");
    EXPECT_EQ(request.body, "a=1&b=2");
    EXPECT_EQ(request.Header("Content-Type"), std::string("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.Header("User-Agent"), std::string("Posting"));
    EXPECT_EQ(request.Header("Host"), "127.0.0.1:" + Port());
    // With an Expect header the client could hold the body back until the server sends an interim
    // answer.
    EXPECT_FALSE(request.Header("Expect").has_value());
}

TEST(HttpPostRequestParts, NamesAndValuesAreEncodedAsAFormAndPairedUpToTheShorterList) {
    const std::vector<CString> one = Texts({"x&y=z w"});
    const std::vector<CString> kept = Texts({"*-._AZaz09"});
    const std::vector<CString> bytes = Texts({"\xE9/%+\x01"});
    const std::vector<CString> empty;
    // A space becomes a plus, letters, digits and "*-._" stay, and every other byte here turns
    // into a percent sign with two capital hex digits. The byte E9 gives %E9, so there is no
    // conversion to UTF-8 first. A missing list counts like an empty one.
    const struct {
        const std::vector<CString>* names;
        const std::vector<CString>* values;
        std::string body;
    } cases[] = {
        {&one, &one, "x%26y%3Dz+w=x%26y%3Dz+w"},
        {&kept, &kept, "*-._AZaz09=*-._AZaz09"},
        {&bytes, &kept, "%E9%2F%25%2B%01=*-._AZaz09"},
        {&one, &empty, ""},
        {nullptr, &one, ""},
        {&one, nullptr, ""},
    };
    for (const auto& row : cases) EXPECT_EQ(FormUrlEncodedBody(row.names, row.values), row.body);
}

TEST_F(HttpPost, AValueWithAmpersandAndEqualsReachesTheServerAsOneValue) {
    names = Texts({"q"});
    values = Texts({"x&y=z w"});
    Post("127.0.0.1:" + Port(), "/search");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "q=x%26y%3Dz+w");
}

TEST_F(HttpPost, AnErrorPageIsASuccessfulAnswer) {
    LoopbackHttpServer::Response missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "<h1>missing</h1>";
    server.Respond(missing);
    Post("127.0.0.1:" + Port(), "nowhere");
    // The flag says that an answer came back, not that the server liked the request; a 404 and its
    // page are passed on like any other.
    EXPECT_TRUE(rig.Flag(kSuccessOut));
    EXPECT_EQ(rig.Output(kResponseOut), "<h1>missing</h1>");
}

TEST_F(HttpPost, TheAnswerIsReadInPiecesEachUpToItsFirstZeroByte) {
    LoopbackHttpServer::Response page;
    page.body = std::string(300, 'a');
    page.body[10] = '\0';  // the rest of the first piece of 255 bytes is left out
    server.Respond(page);
    Post("127.0.0.1:" + Port(), "p");
    EXPECT_TRUE(rig.Flag(kSuccessOut));
    // Of the 300 bytes the first piece holds 255 and gives the 10 before the zero byte. The second
    // holds the remaining 45 and is read whole, so 55 characters arrive.
    EXPECT_EQ(rig.Output(kResponseOut), std::string(10, 'a') + std::string(45, 'a'));
}

TEST_F(HttpPost, WhatCannotBeSentSendsNothingAnswersFalseAndStillFiresBoth) {
    const struct {
        std::string host;
        std::string path;
    } cases[] = {
        {"127.0.0.1:" + Port(), ""},                       // no path
        {"", "form"},                                      // no server
        {"127.0.0.1:" + Port(), "form\r\nX-Added: 1"},     // a header line in the path
        {"127.0.0.1:" + Port(), "fo\x01rm"},               // another control character
        {"127.0.0.1\r\nHost: elsewhere:" + Port(), "form"},  // in the host
        {"127.0.0.1:70000", "form"},                       // beyond a port
        {"127.0.0.1:-1", "form"},
        {"http://:" + Port(), "form"},                     // no host at all
    };
    // The rig's counts add up over all rows, so the expected number grows by one with each post: a
    // refused request still fires each output exactly once.
    int fired = 0;
    for (const auto& row : cases) {
        Post(row.host, row.path);
        ++fired;
        EXPECT_FALSE(rig.Flag(kSuccessOut)) << row.host << " " << row.path;
        EXPECT_EQ(rig.Output(kResponseOut), "") << row.host << " " << row.path;
        EXPECT_EQ(rig.SendsOn(kSuccessOut), fired);
        EXPECT_EQ(rig.SendsOn(kResponseOut), fired);
    }
    // Connections are counted, not just requests: the input is rejected before a socket to the
    // server is opened.
    EXPECT_EQ(server.Connections(), 0) << "nothing reached the server";
}

// An empty result means that the request must not be sent. A port that is no number, or 0, falls
// back to 80, while a number outside the range, such as 65536 or -1, rejects the whole address.
// 65535 is the last one accepted.
TEST(HttpPostRequestParts, TheUrlIsBuiltFromHostPortAndPathOrNotAtAll) {
    const struct {
        const char* server;
        const char* path;
        const char* url;
    } cases[] = {
        {"HTTP://example.org:8080", "form", "http://example.org:8080/form"},
        {"example.org", "/a/b", "http://example.org:80/a/b"},
        {"example.org:web", "form", "http://example.org:80/form"},  // no number: the default port
        {"example.org:0", "form", "http://example.org:80/form"},
        {"example.org:65535", "x", "http://example.org:65535/x"},
        {"example.org:65536", "x", ""},
        {"example.org:-1", "x", ""},
        {"http://", "x", ""},
        {"exa mple.org", "x", ""},  // no host name
        {"example.org", "a\tb", ""},  // a control character
        {"example.org", "a\x7F", ""},
        {"example.org", "", ""},
        {"", "x", ""},
    };
    for (const auto& row : cases) EXPECT_EQ(HttpPostUrl(row.server, row.path), row.url) << row.server << " " << row.path;
}

TEST_F(HttpPost, AClosedPortAnswersFalse) {
    // Here the input is valid and the connection itself fails, with the same outcome for the
    // outputs as a refused input.
    Post("127.0.0.1:" + std::to_string(FreePort()), "form");
    EXPECT_FALSE(rig.Flag(kSuccessOut));
    EXPECT_EQ(rig.Output(kResponseOut), "");
    EXPECT_EQ(rig.SendsOn(kSuccessOut), 1);
}
